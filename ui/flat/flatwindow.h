// Helpers for the frameless windows: the black one-pixel frame, the
// repaint that follows an activation change, and centring on a screen.
#pragma once

#include <QRect>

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
