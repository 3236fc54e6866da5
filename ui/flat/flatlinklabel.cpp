// SPDX-License-Identifier: MIT
#include "ui/flat/flatlinklabel.h"

#include <QMouseEvent>

#include "ui/flat/flataccessible.h"

namespace {

// A label that acts as a link; its name is its text.
class LinkLabelAccessible : public TPressableAccessible {
public:
    // The base gets a function that emits clicked(), the signal a mouse click also ends in, so one
    // connected slot serves both.
    explicit LinkLabelAccessible(TFlatLinkLabel *label)
        : TPressableAccessible(label, QAccessible::Link,
                               [](QWidget *w) { emit static_cast<TFlatLinkLabel *>(w)->clicked(); })
    {
    }

    QString text(QAccessible::Text t) const override
    {
        // A name set on the widget wins; the label's text stands in only where that name is empty.
        const QString own = QAccessibleWidget::text(t);
        if (t == QAccessible::Name && own.isEmpty())
            return static_cast<QLabel *>(widget())->text();
        return own;
    }

    QAccessible::State state() const override
    {
        QAccessible::State s = TPressableAccessible::state();
        s.linked = true;
        return s;
    }
};

QAccessibleInterface *accessibleFactory(const QString &className, QObject *object)
{
    // Null for other class names lets Qt go on to the remaining factories.
    if (className == QLatin1String("TFlatLinkLabel"))
        return new LinkLabelAccessible(static_cast<TFlatLinkLabel *>(object));
    return nullptr;
}

} // namespace

TFlatLinkLabel::TFlatLinkLabel(QWidget *parent) : QLabel(parent)
{
    InstallAccessibleFactory(accessibleFactory);
}

void TFlatLinkLabel::mousePressEvent(QMouseEvent *event)
{
    // Each press sets this anew, so a right press while the left button is held cancels the click.
    m_pressed = event->button() == Qt::LeftButton;
    QLabel::mousePressEvent(event);
}

void TFlatLinkLabel::mouseReleaseEvent(QMouseEvent *event)
{
    const bool click = m_pressed && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
    m_pressed = false;
    QLabel::mouseReleaseEvent(event);
    // Emitted last, so a slot that opens a modal dialog finds the press already cleared and
    // handled by QLabel.
    if (click)
        emit clicked();
}
