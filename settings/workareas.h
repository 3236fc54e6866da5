// SPDX-License-Identifier: MIT
// The part of each screen that windows may use: the screen less the edges
// that panels and docks keep for themselves.
#pragma once

#include <QList>
#include <QRect>
#include <QSize>

class QScreen;

namespace huevane {

// The edges a dock reserves, in root-window pixels, as _NET_WM_STRUT_PARTIAL
// gives them: a thickness per side and, for each, the band's first and last
// row (left, right) or column (top, bottom), inclusive.
struct TStrut {
    int left = 0, right = 0, top = 0, bottom = 0;
    int leftStartY = 0, leftEndY = 0, rightStartY = 0, rightEndY = 0;
    int topStartX = 0, topEndX = 0, bottomStartX = 0, bottomEndX = 0;
};

// A monitor's work area: the monitor less every reserved band that overlaps
// it, all in root-window pixels. A band reaches in from the root window's
// edge, so it shortens only the monitors it actually covers.
QRect MonitorWorkArea(const QRect &monitor, QSize root, const QList<TStrut> &struts);

// The area of the screen that windows may use, in Qt's pixels. With one
// screen Qt knows it (the window manager's _NET_WORKAREA); with several, Qt
// takes each whole screen, so on X11 it is worked out from the docks' struts.
QRect ScreenWorkArea(const QScreen *screen);

} // namespace huevane
