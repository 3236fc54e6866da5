// SPDX-License-Identifier: MIT
// The accessible interface of the notifications, and the helpers the
// windows' controls share. The kit's controls and the colour panel carry
// their own interfaces.
#include "ui/accessibility.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QEvent>
#include <QTimer>

#include <string>

#include "core/numbers.h"
#include "ui/flat/flataccessible.h"

namespace {

// A notification is read out by its text.
class AnnouncerAccessible : public QAccessibleWidget {
public:
    explicit AnnouncerAccessible(TAnnouncer *announcer) : QAccessibleWidget(announcer, QAccessible::Notification) {}

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name)
            return static_cast<TAnnouncer *>(widget())->text();
        return QAccessibleWidget::text(t);
    }
};

QAccessibleInterface *factory(const QString &className, QObject *object)
{
    if (className == QLatin1String("TAnnouncer"))
        return new AnnouncerAccessible(static_cast<TAnnouncer *>(object));
    return nullptr;
}

} // namespace

void InstallHuevaneAccessibility()
{
    InstallAccessibleFactory(factory);
}

QString AccessibleColourText(huevane::TColor color)
{
    const huevane::TColor plain = huevane::ResolveColor(color);
    const int r = huevane::RedChannel(plain), g = huevane::GreenChannel(plain), b = huevane::BlueChannel(plain);
    // Appended piece by piece: GCC 12 takes "#" + std::string for an overlapping copy (-Wrestrict).
    std::string text = "#";
    text += huevane::FormatHex((r << 16) | (g << 8) | b, 6);
    text += ", red ";
    text += huevane::FormatDecimal(r);
    text += ", green ";
    text += huevane::FormatDecimal(g);
    text += ", blue ";
    text += huevane::FormatDecimal(b);
    return QString::fromStdString(text);
}

void NotifyAccessibleDescriptionChanged(QWidget *widget)
{
    if (!QAccessible::isActive())
        return;
    QAccessibleEvent event(widget, QAccessible::DescriptionChanged);
    QAccessible::updateAccessibility(&event);
}

TAnnouncer::TAnnouncer(QWidget *parent) : QWidget(parent), m_wait(new QTimer(this))
{
    InstallHuevaneAccessibility();
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    setGeometry(0, 0, 0, 0);
    // Hidden until the first text: nothing is announced when the window opens.
    hide();
    m_wait->setSingleShot(true);
    m_wait->setInterval(ActivationWait);
    connect(m_wait, &QTimer::timeout, this, &TAnnouncer::appearPending);
}

void TAnnouncer::announce(const QString &text)
{
    m_text = text;
    if (window()->isActiveWindow()) {
        m_pending = false;
        m_wait->stop();
        appear();
        return;
    }
    if (!m_pending)
        window()->installEventFilter(this);
    m_pending = true;
    m_wait->start();
}

bool TAnnouncer::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == window() && event->type() == QEvent::WindowActivate && m_pending) {
        m_wait->stop();
        // After the activation's own events, which readers answer first.
        QMetaObject::invokeMethod(this, &TAnnouncer::appearPending, Qt::QueuedConnection);
    }
    return QWidget::eventFilter(watched, event);
}

void TAnnouncer::appearPending()
{
    if (!m_pending)
        return;
    m_pending = false;
    window()->removeEventFilter(this);
    appear();
}

void TAnnouncer::appear()
{
    // Readers speak a notification when it starts showing.
    hide();
    show();
}
