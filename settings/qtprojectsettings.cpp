// SPDX-License-Identifier: MIT
// Keeping Qt's own per-user settings out of the user's files.
#include "settings/qtprojectsettings.h"

#include <QSettings>

void IsolateQtProjectSettings()
{
    static const bool done = [] {
        // A path below a device file: no directory or file can be made there,
        // not even by root.
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope,
                           QStringLiteral("/dev/null/orvhuevane"));
        return true;
    }();
    (void)done;
}
