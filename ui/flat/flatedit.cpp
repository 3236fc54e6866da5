// SPDX-License-Identifier: MIT
#include "flatedit.h"

#include <QEvent>
#include <QPainter>

#include <climits>

#include "flatfonts.h"
#include "flatpalette.h"
#include "flatwindow.h"

using huevane::TColor;

TFlatEdit::TFlatEdit(QWidget *parent)
    : QLineEdit(parent),
      m_colorFlat(huevane::FlatWindowColor),
      m_colorFocused(huevane::FlatWindowColor),
      m_colorBorder(huevane::FlatBorderColor)
{
    setFont(WindowFont());
    setFrame(false);
    // QLineEdit adds 2 pixels left and right and 1 top and bottom itself; the
    // rest makes up the three-pixel frame.
    setTextMargins(1, 2, 1, 2);
    setMaxLength(INT_MAX);
    setBackgroundRole(QPalette::Base);
    setAutoFillBackground(true);
    applyBackground();
}

TFlatEdit::~TFlatEdit() = default;

void TFlatEdit::setColorField(TColor &field, TColor color)
{
    if (field == color)
        return;
    field = color;
    applyBackground();
    emit colorsChanged();
}

void TFlatEdit::setColorFlat(TColor color) { setColorField(m_colorFlat, color); }
void TFlatEdit::setColorFocused(TColor color) { setColorField(m_colorFocused, color); }
void TFlatEdit::setColorBorder(TColor color) { setColorField(m_colorBorder, color); }

TColor TFlatEdit::backgroundColor() const
{
    if (isEnabled() && (hasFocus() || m_pointerOver))
        return m_colorFocused;
    return m_colorFlat;
}

void TFlatEdit::applyBackground()
{
    const QColor bg = TColorToQColor(backgroundColor());
    QPalette pal = palette();
    for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        pal.setColor(group, QPalette::Base, bg);
        pal.setColor(group, QPalette::Window, bg);
    }
    if (pal != palette())
        setPalette(pal);
    update();
}

void TFlatEdit::focusInEvent(QFocusEvent *event)
{
    QLineEdit::focusInEvent(event);
    applyBackground();
}

void TFlatEdit::focusOutEvent(QFocusEvent *event)
{
    QLineEdit::focusOutEvent(event);
    applyBackground();
}

void TFlatEdit::enterEvent(QEnterEvent *event)
{
    QLineEdit::enterEvent(event);
    m_pointerOver = true;
    applyBackground();
}

void TFlatEdit::leaveEvent(QEvent *event)
{
    QLineEdit::leaveEvent(event);
    m_pointerOver = false;
    applyBackground();
}

void TFlatEdit::changeEvent(QEvent *event)
{
    QLineEdit::changeEvent(event);
    if (event->type() == QEvent::EnabledChange)
        applyBackground();
}

void TFlatEdit::paintEvent(QPaintEvent *event)
{
    QLineEdit::paintEvent(event);
    QPainter p(this);
    const QRect r = rect();
    const QColor bg = TColorToQColor(backgroundColor());
    // Two rings of background keep the style's own panel drawing out of the
    // frame; the outer ring is the border.
    DevicePixelFrame frame(p, r);
    frame.ring(2, bg, bg);
    frame.ring(1, bg, bg);
    frame.ring(0, FlatPaintColor(m_colorBorder), FlatPaintColor(m_colorBorder));
}
