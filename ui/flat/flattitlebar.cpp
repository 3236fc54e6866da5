// SPDX-License-Identifier: MIT
#include "flattitlebar.h"

#include <QEvent>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QWindow>

#include "flataccessible.h"
#include "flatfonts.h"
#include "flatpalette.h"
#include "flatwindow.h"

using huevane::TColor;

namespace {

// The title bar groups the window's glyph buttons under its caption.
class TitlebarAccessible : public QAccessibleWidget {
public:
    explicit TitlebarAccessible(TFlatTitlebar *bar) : QAccessibleWidget(bar, QAccessible::Grouping) {}

    QString text(QAccessible::Text t) const override
    {
        const QString own = QAccessibleWidget::text(t);
        if (t == QAccessible::Name && own.isEmpty())
            return static_cast<TFlatTitlebar *>(widget())->caption();
        return own;
    }
};

QAccessibleInterface *accessibleFactory(const QString &className, QObject *object)
{
    if (className == QLatin1String("TFlatTitlebar"))
        return new TitlebarAccessible(static_cast<TFlatTitlebar *>(object));
    return nullptr;
}

} // namespace

TFlatTitlebar::TFlatTitlebar(QWidget *parent)
    : QWidget(parent),
      m_titlebarColor(huevane::FlatBlack),
      m_activeTextColor(huevane::FlatWhite),
      m_inactiveTextColor(huevane::FlatInactiveCaptionColor)
{
    InstallAccessibleFactory(accessibleFactory);
    setFont(WindowFont(true));
    setAttribute(Qt::WA_OpaquePaintEvent);
    resize(parent ? parent->width() : 100, 19);
    watchWindow();
}

TFlatTitlebar::~TFlatTitlebar() = default;

QSize TFlatTitlebar::sizeHint() const
{
    return QSize(100, 19);
}

void TFlatTitlebar::setCaption(const QString &caption)
{
    if (m_caption == caption)
        return;
    m_caption = caption;
    update();
    emit captionChanged(caption);
}

void TFlatTitlebar::setTitlebarColor(TColor color)
{
    if (m_titlebarColor == color)
        return;
    m_titlebarColor = color;
    update();
    emit colorsChanged();
}

void TFlatTitlebar::setActiveTextColor(TColor color)
{
    if (m_activeTextColor == color)
        return;
    m_activeTextColor = color;
    update();
    emit colorsChanged();
}

void TFlatTitlebar::setInactiveTextColor(TColor color)
{
    if (m_inactiveTextColor == color)
        return;
    m_inactiveTextColor = color;
    update();
    emit colorsChanged();
}

void TFlatTitlebar::setActive(bool active)
{
    if (m_active == active)
        return;
    m_active = active;
    update();
    emit activeChanged(active);
}

void TFlatTitlebar::watchWindow()
{
    QWidget *w = window();
    if (w == this)
        w = nullptr;
    if (w == m_watched)
        return;
    if (m_watched)
        m_watched->removeEventFilter(this);
    m_watched = w;
    if (w)
        w->installEventFilter(this);
}

bool TFlatTitlebar::event(QEvent *event)
{
    if (event->type() == QEvent::ParentChange)
        watchWindow();
    return QWidget::event(event);
}

bool TFlatTitlebar::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_watched) {
        switch (event->type()) {
        case QEvent::WindowActivate:
            setActive(true);
            break;
        case QEvent::WindowDeactivate:
            setActive(false);
            break;
        case QEvent::ActivationChange:
            setActive(m_watched->isActiveWindow());
            break;
        default:
            break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void TFlatTitlebar::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const QColor bar = FlatPaintColor(m_titlebarColor);
    p.fillRect(rect(), bar);
    const QFontMetrics fm(font());
    const int tw = fm.horizontalAdvance(m_caption);
    const int th = fm.height();
    const int left = width() / 2 - tw / 2;
    const int top = height() / 2 - th / 2;
    p.setPen(FlatPaintColor(m_active ? m_activeTextColor : m_inactiveTextColor));
    // Unclipped: a glyph may reach past its advance (the tail of a "y").
    p.drawText(QRect(left, top, tw, th), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine | Qt::TextDontClip,
               m_caption);
}

void TFlatTitlebar::mousePressEvent(QMouseEvent *event)
{
    QWidget *w = window();
    const QPoint pos = event->position().toPoint();
    if (event->button() == Qt::LeftButton && !m_dragging && w != this) {
        // Wayland lets no client move its own window: hand the move over.
        if (OnWayland() && w->windowHandle()
            && w->windowHandle()->startSystemMove()) {
            event->accept();
            // The compositor keeps the button's release to itself, so Qt
            // would go on treating this bar as holding the mouse: no other
            // control would see the pointer enter (no hover look, no hint)
            // until the next click. The press ends here instead, once this
            // press has been delivered.
            QCoreApplication::postEvent(w->windowHandle(),
                                        new QMouseEvent(QEvent::MouseButtonRelease, mapTo(w, pos),
                                                        event->globalPosition(), Qt::LeftButton,
                                                        event->buttons() & ~Qt::LeftButton, event->modifiers()));
            return;
        }
        m_dragging = true;
    }
    m_anchor = pos;
    event->accept();
}

void TFlatTitlebar::mouseDoubleClickEvent(QMouseEvent *event)
{
    // A double click is only another press: nothing is maximised.
    mousePressEvent(event);
}

void TFlatTitlebar::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_dragging)
        return;
    // Computed from the global pointer, so a window manager that applies the
    // previous move late cannot make the window drift.
    QWidget *w = window();
    const QPoint target = event->globalPosition().toPoint() - m_anchor - mapTo(w, QPoint(0, 0));
    if (target != w->pos())
        w->move(target);
    event->accept();
}

void TFlatTitlebar::mouseReleaseEvent(QMouseEvent *event)
{
    m_dragging = false;
    event->accept();
}
