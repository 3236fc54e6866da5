// SPDX-License-Identifier: MIT
// Helpers for the frameless windows: the black one-pixel frame, the
// repaint that follows an activation change, and centring on a screen.
#pragma once

#include <QColor>
#include <QRect>
#include <QTransform>

class QPainter;
class QScreen;
class QWidget;

// Outlines rect in black: columns left and right, rows top and bottom
// (rect's right and bottom are inclusive, as QRect has them).
void DrawWindowFrame(QPainter &painter, const QRect &rect);

// Paints the frame over the edge pixels of window; call at the end of its
// paintEvent.
void DrawWindowFrame(QWidget *window);

// Asks for a repaint of the whole window without erasing its background
// first (Qt widgets repaint over what is there unless asked otherwise).
void RepaintWithoutErase(QWidget *window);

// Moves window so that it is centred on screen's full geometry; nothing
// without a screen.
void CentreOnScreen(QWidget *window, QScreen *screen);

// Keeps window, whose size is fixed, at that size in logical pixels on every
// screen. A window the window system moves to a screen of another scale
// keeps its size in device pixels, and so would show only a part of itself,
// or itself amid blank space; when its screen changes, the size (and with it
// the size hints, in the new screen's device pixels) is set again.
void KeepFixedSizeOnScreenChange(QWidget *window);

// True on Qt's Wayland platform, where no client knows or sets its place.
bool OnWayland();

// Draws frames on the device's own pixel grid, so that at any scale each of
// the four sides is present, all sides are equally thick and nothing painted
// over the whole rectangle shows outside its outermost ring. At 96 dpi it
// paints exactly the one-pixel rings of the logical coordinates.
class DevicePixelFrame {
public:
    // rect is in the painter's logical coordinates; the painter is used in
    // device coordinates until this object goes, then restored.
    DevicePixelFrame(QPainter &painter, const QRect &rect);
    ~DevicePixelFrame();
    DevicePixelFrame(const DevicePixelFrame &) = delete;
    DevicePixelFrame &operator=(const DevicePixelFrame &) = delete;

    // Fills ring n (0 the outermost, each one line wide) with topLeft on the
    // top and left and bottomRight on the bottom and right; bottomRight owns
    // the top-right and bottom-left corners.
    void ring(int n, const QColor &topLeft, const QColor &bottomRight);
    // Fills the logical rectangle r (painter coordinates) snapped to pixels.
    void fill(const QRect &r, const QColor &color);

private:
    QRect toDevice(const QRect &r) const;

    QPainter &m_painter;
    QTransform m_toDevice;
    QRect m_device;
    int m_line = 1;
};
