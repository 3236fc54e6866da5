// SPDX-License-Identifier: MIT
#include "ui/flat/flatform.h"

#include "ui/flat/flataccessible.h"

namespace {

// Assistive technology sees a window, whatever draws its frame.
QAccessibleInterface *accessibleFactory(const QString &className, QObject *object)
{
    if (className == QLatin1String("TFlatForm"))
        return new QAccessibleWidget(static_cast<QWidget *>(object), QAccessible::Window);
    return nullptr;
}

} // namespace

TFlatForm::TFlatForm(QWidget *parent, Qt::WindowFlags flags) : QWidget(parent, flags)
{
    InstallAccessibleFactory(accessibleFactory);
}
