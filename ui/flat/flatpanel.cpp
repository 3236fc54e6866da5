// SPDX-License-Identifier: MIT
#include "flatpanel.h"

#include <QEvent>
#include <QPainter>
#include <QVariant>

#include "flataccessible.h"
#include "flatfonts.h"
#include "flatpalette.h"
#include "flatwindow.h"

using huevane::TColor;

namespace {

// A panel groups the controls on it.
QAccessibleInterface *accessibleFactory(const QString &className, QObject *object)
{
    if (className == QLatin1String("TFlatPanel"))
        return new QAccessibleWidget(static_cast<QWidget *>(object), QAccessible::Grouping);
    // Null tells Qt that this factory does not handle the class, so it goes on to the others.
    return nullptr;
}

} // namespace

TFlatPanel::TFlatPanel(QWidget *parent)
    : QWidget(parent),
      m_color(huevane::FlatWindowColor),
      m_colorHighLight(huevane::FlatBorderColor),
      m_colorShadow(huevane::FlatBorderColor)
{
    InstallAccessibleFactory(accessibleFactory);
    setFont(WindowFont());
    // Qt skips erasing the background, so paintEvent must cover the whole rectangle.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

TFlatPanel::~TFlatPanel() = default;

TColor TFlatPanel::color() const
{
    // A panel without a parent falls back on its own colour even with ParentColor on.
    if (!m_parentColor || !parentWidget())
        return m_color;
    const QWidget *p = parentWidget();
    // When the parent is itself a TFlatPanel this reads its color(), so a chain of ParentColor
    // panels resolves upwards to the first one with a colour of its own.
    const QVariant v = p->property("Color");
    if (v.isValid() && v.canConvert<int>())
        return v.toInt();
    return QColorToTColor(p->palette().color(p->backgroundRole()));
}

void TFlatPanel::setColor(TColor color)
{
    // With ParentColor on, even an unchanged m_color must go through, because the call also
    // switches ParentColor off.
    if (m_color == color && !m_parentColor)
        return;
    m_color = color;
    m_parentColor = false;
    update();
    emit colorsChanged();
}

void TFlatPanel::setColorHighLight(TColor color)
{
    if (m_colorHighLight == color)
        return;
    m_colorHighLight = color;
    update();
    emit colorsChanged();
}

void TFlatPanel::setColorShadow(TColor color)
{
    if (m_colorShadow == color)
        return;
    m_colorShadow = color;
    update();
    emit colorsChanged();
}

void TFlatPanel::setParentColor(bool on)
{
    if (m_parentColor == on)
        return;
    m_parentColor = on;
    watchParent();
    update();
    emit colorsChanged();
}

// Keeps the event filter on at most one widget, the one in m_watchedParent. Calling it again with
// nothing changed does nothing, so it can run after any change of parent or of ParentColor.
void TFlatPanel::watchParent()
{
    QWidget *p = m_parentColor ? parentWidget() : nullptr;
    if (p == m_watchedParent)
        return;
    if (m_watchedParent)
        m_watchedParent->removeEventFilter(this);
    m_watchedParent = p;
    if (p)
        p->installEventFilter(this);
}

bool TFlatPanel::event(QEvent *event)
{
    // By the time this event arrives parentWidget() is already the new parent, so the filter can
    // move straight over.
    if (event->type() == QEvent::ParentChange) {
        watchParent();
        update();
    }
    return QWidget::event(event);
}

bool TFlatPanel::eventFilter(QObject *watched, QEvent *event)
{
    // The parent's colour may come from its palette or its Color property.
    if (watched == m_watchedParent
        && (event->type() == QEvent::PaletteChange || event->type() == QEvent::DynamicPropertyChange))
        update();
    // The filter only observes: the parent still receives its event.
    return QWidget::eventFilter(watched, event);
}

void TFlatPanel::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const QRect r = rect();
    // The colour is looked up at each paint, so a change in the parent needs only an update(). The
    // fill covers the edge as well and therefore comes before the frame.
    p.fillRect(r, FlatPaintColor(color()));
    // The shadow owns the top-right and bottom-left corners.
    DevicePixelFrame(p, r).ring(0, FlatPaintColor(m_colorHighLight), FlatPaintColor(m_colorShadow));
}
