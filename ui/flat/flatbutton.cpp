// SPDX-License-Identifier: MIT
#include "flatbutton.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QTimer>

#include "flatfonts.h"
#include "flatpalette.h"
#include "flatwindow.h"

using huevane::TColor;

// Keeps the one button that shows the look under the pointer, and the one
// timer that drops that look once the pointer is found elsewhere.
class TFlatButtonHotTracker : public QObject {
public:
    // Built on first use as a child of qApp, so the application object must exist by then.
    static TFlatButtonHotTracker &instance()
    {
        static auto *tracker = new TFlatButtonHotTracker(qApp);
        return *tracker;
    }

    void becameHot(TFlatButton *button)
    {
        // Dropping the old button comes back through droppedHot, which clears m_hot and stops the
        // timer. That is why the new button is stored, and the timer started, only after this.
        if (m_hot && m_hot != button)
            m_hot->setHot(false);
        m_hot = button;
        if (!m_timer.isActive())
            m_timer.start();
    }

    // Ignores a button that is not the tracked one, so setHot(false) and the destructor can call
    // it without checking.
    void droppedHot(TFlatButton *button)
    {
        if (m_hot == button) {
            m_hot = nullptr;
            m_timer.stop();
        }
    }

private:
    explicit TFlatButtonHotTracker(QObject *parent) : QObject(parent), m_timer(this)
    {
        m_timer.setTimerType(Qt::PreciseTimer);
        m_timer.setInterval(TFlatButton::HotCheckIntervalMs);
        connect(&m_timer, &QTimer::timeout, this, [this] { check(); });
    }

    // Runs on each timer tick. The setHot(false) at the end reaches droppedHot, which stops the
    // timer, so it ticks only while some button is hot.
    void check()
    {
        TFlatButton *b = m_hot;
        // The pointer is null here if the hot button was destroyed.
        if (!b) {
            m_timer.stop();
            return;
        }
        // A held button keeps its look even with the pointer dragged off it; mouseReleaseEvent
        // settles it.
        if (b->m_mouseHeld)
            return;
        // Known from the button's own enter and leave events: the global
        // pointer position is wrong on a window straddling monitors of
        // different scale, and stale on Wayland once the pointer has left.
        if (!b->isVisible() || !b->m_pointerInside)
            b->setHot(false);
    }

    QPointer<TFlatButton> m_hot;
    QTimer m_timer;
};

TFlatButton::TFlatButton(QWidget *parent)
    : QAbstractButton(parent),
      m_color(huevane::FlatButtonFaceColor),
      m_colorFocused(huevane::FlatButtonFaceColor),
      m_colorDown(huevane::FlatButtonDownColor),
      m_colorBorder(huevane::FlatBorderColor),
      m_colorHighLight(huevane::FlatWhite),
      m_colorShadow(huevane::FlatBlack),
      m_fontColor(huevane::FlatWindowTextColor)
{
    setFont(WindowFont());
    setFocusPolicy(Qt::ClickFocus);
    // Tells Qt not to erase first, so paintEvent must fill the whole rectangle in each look or old
    // pixels would stay.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Needed for moves without a pressed button to reach mouseMoveEvent, which can turn the button
    // hot late.
    setMouseTracking(true);
}

TFlatButton::TFlatButton(const QString &caption, QWidget *parent) : TFlatButton(parent)
{
    setText(caption);
}

// Stops the shared timer straight away if this button was the hot one.
TFlatButton::~TFlatButton()
{
    TFlatButtonHotTracker::instance().droppedHot(this);
}

// field is one of this button's own colour members. Setting an equal value neither repaints nor
// emits.
void TFlatButton::setColorField(TColor &field, TColor color)
{
    if (field == color)
        return;
    field = color;
    update();
    emit colorsChanged();
}

void TFlatButton::setColor(TColor color) { setColorField(m_color, color); }
void TFlatButton::setColorFocused(TColor color) { setColorField(m_colorFocused, color); }
void TFlatButton::setColorDown(TColor color) { setColorField(m_colorDown, color); }
void TFlatButton::setColorBorder(TColor color) { setColorField(m_colorBorder, color); }
void TFlatButton::setColorHighLight(TColor color) { setColorField(m_colorHighLight, color); }
void TFlatButton::setColorShadow(TColor color) { setColorField(m_colorShadow, color); }
void TFlatButton::setFontColor(TColor color) { setColorField(m_fontColor, color); }

// Pressed wins over Hot. Dragging off while holding the left button clears isDown() but leaves
// m_mouseHeld set, so the button goes from Pressed to Hot, not to Normal.
TFlatButton::Look TFlatButton::look() const
{
    if (isDown())
        return Look::Pressed;
    if (m_hot || m_mouseHeld)
        return Look::Hot;
    return Look::Normal;
}

// Leaves 8 pixels left and right and 5 above and below: a caption 60 wide in a font 14 high gives
// 76 x 24.
QSize TFlatButton::sizeHint() const
{
    const QFontMetrics fm(font());
    return QSize(fm.horizontalAdvance(text()) + 16, fm.height() + 10);
}

// The look follows from several flags and isDown(), so this is called after anything that may
// change one of them, and compares with the last look announced.
void TFlatButton::emitLookIfChanged()
{
    const Look now = look();
    if (now == m_lastLook)
        return;
    // Stored before the signal, so a slot that leads back here does not emit the same look again.
    m_lastLook = now;
    update();
    emit lookChanged(now);
}

// The flag changes before the tracker is told. When another button was hot, becameHot makes it
// drop its look first, so its lookChanged comes before this button's.
void TFlatButton::setHot(bool hot)
{
    if (m_hot == hot)
        return;
    m_hot = hot;
    if (hot)
        TFlatButtonHotTracker::instance().becameHot(this);
    else
        TFlatButtonHotTracker::instance().droppedHot(this);
    emitLookIfChanged();
}

bool TFlatButton::event(QEvent *event)
{
    // The base class goes first because it may change isDown(), by mouse or keyboard; the check at
    // the end then picks up the new look.
    const bool handled = QAbstractButton::event(event);
    switch (event->type()) {
    case QEvent::Hide:
    case QEvent::EnabledChange:
        // EnabledChange also comes when the button is enabled again, so the state itself is
        // tested.
        if (!isVisible() || !isEnabled()) {
            m_mouseHeld = false;
            // A button that is disabled but still visible may have the pointer over it, so only
            // hiding clears this flag.
            if (!isVisible())
                m_pointerInside = false;
            setHot(false);
        }
        break;
    default:
        break;
    }
    emitLookIfChanged();
    return handled;
}

void TFlatButton::enterEvent(QEnterEvent *event)
{
    QAbstractButton::enterEvent(event);
    m_pointerInside = true;
    // Without an active window in this application the button stays Normal; mouseMoveEvent makes
    // up for it once there is one.
    if (QApplication::activeWindow())
        setHot(true);
}

// The look can outlast the pointer by up to one timer interval (100 ms), unless another button
// turns hot and drops it at once.
void TFlatButton::leaveEvent(QEvent *event)
{
    // The shared timer drops the look.
    m_pointerInside = false;
    QAbstractButton::leaveEvent(event);
}

void TFlatButton::mouseMoveEvent(QMouseEvent *event)
{
    QAbstractButton::mouseMoveEvent(event);
    // A move without the button held comes only while the pointer is here.
    if (!m_mouseHeld && rect().contains(event->position().toPoint()))
        m_pointerInside = true;
    // The application may have become active while the pointer rested here.
    if (!m_hot && !m_mouseHeld && rect().contains(event->position().toPoint()) && QApplication::activeWindow())
        setHot(true);
}

void TFlatButton::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        m_mouseHeld = true;
    QAbstractButton::mousePressEvent(event);
}

void TFlatButton::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton) {
        // Cleared before the base class emits clicked(): a slot may run a modal loop, and a flag
        // still set would keep the Hot look through it.
        m_mouseHeld = false;
        // Released outside, the button drops the look now and does not wait for the timer.
        if (!rect().contains(event->position().toPoint()))
            setHot(false);
    }
    QAbstractButton::mouseReleaseEvent(event);
}

namespace {

// Light above and dark below looks raised; the two colours swapped look sunken.
void FillEdges(QPainter &p, const QRect &r, const QColor &topLeft, const QColor &bottomRight)
{
    DevicePixelFrame(p, r).ring(0, topLeft, bottomRight);
}

// Stand-ins for the Marlett minimise ("0") and close ("r") glyphs, drawn
// pixel by pixel so they stay sharp at 17 x 17.
bool PaintGlyph(QPainter &painter, const QRect &r, const QString &glyph, const QColor &color)
{
    // Each glyph pixel snapped to whole device pixels: sharp at any scale.
    DevicePixelFrame p(painter, r);
    const QPoint c = r.center();
    if (glyph == QLatin1String("0")) {
        // In a 17 x 17 rectangle at 0,0 the centre is 8,8, so the bar covers x 5 to 10 and y 10 to
        // 11.
        p.fill(QRect(c.x() - 3, c.y() + 2, 6, 2), color);
        return true;
    }
    if (glyph == QLatin1String("r")) {
        const int x0 = c.x() - 3;
        const int y0 = c.y() - 3;
        // Two diagonals, two pixels wide in each of seven rows. With the centre at 8,8, row 0
        // fills x 5-6 and 11-12, row 3 has both strokes on 8-9, and row 6 mirrors row 0.
        for (int i = 0; i < 7; ++i) {
            p.fill(QRect(x0 + i, y0 + i, 2, 1), color);
            p.fill(QRect(x0 + 6 - i, y0 + i, 2, 1), color);
        }
        return true;
    }
    // Nothing has been drawn, and the caller goes on to draw the caption as text.
    return false;
}

} // namespace

void TFlatButton::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const QRect r = rect();
    const Look now = look();
    const QColor hi = FlatPaintColor(m_colorHighLight);
    const QColor sh = FlatPaintColor(m_colorShadow);
    switch (now) {
    case Look::Normal:
        p.fillRect(r, FlatPaintColor(m_color));
        FillEdges(p, r, FlatPaintColor(m_colorBorder), FlatPaintColor(m_colorBorder));
        break;
    case Look::Hot:
        p.fillRect(r, FlatPaintColor(m_colorFocused));
        FillEdges(p, r, hi, sh);
        break;
    case Look::Pressed:
        p.fillRect(r, FlatPaintColor(m_colorDown));
        FillEdges(p, r, sh, hi);
        break;
    }

    // The caption moves one pixel right and down with the pressed face.
    const QRect textRect = now == Look::Pressed ? r.translated(1, 1) : r;
    const QColor fg = FlatPaintColor(m_fontColor);
    // PaintGlyph stands last because it draws: it must run only when the Marlett font is asked for
    // but not really there.
    if (font().family() == QLatin1String("Marlett") && !IsRealMarlett(font())
        && PaintGlyph(p, textRect, text(), fg))
        return;
    p.setFont(font());
    p.setPen(fg);
    p.drawText(textRect, Qt::AlignCenter | Qt::TextSingleLine | Qt::TextShowMnemonic, text());
}
