// SPDX-License-Identifier: MIT
// The soft grey-beige palette shared by both windows, and the one place a
// TColor becomes a QColor for painting.
#pragma once

#include <QColor>
#include <QPalette>

#include "core/colors.h"

namespace huevane {

inline constexpr TColor FlatWindowColor = 13162455;        // $00C8D7D7 window, panels, notation fields
inline constexpr TColor FlatBorderColor = 8623776;         // $008396A0 edit, button and panel border
inline constexpr TColor FlatButtonFaceColor = 14739951;    // $00E0E9EF button face, normal and hot
inline constexpr TColor FlatButtonDownColor = 12702418;    // $00C1D2D2 button face while pressed
inline constexpr TColor FlatInactiveCaptionColor = 8559266; // $00829AA2 inactive caption, close-button edge
inline constexpr TColor FlatHintArrowStripColor = 5493503; // $0053D2FF hint arrow strip
inline constexpr TColor FlatBlack = 0x000000;
inline constexpr TColor FlatWhite = 0xFFFFFF;
inline constexpr TColor FlatGray = 0x808080;
// The system colour clWindowText (index 8).
inline constexpr TColor FlatWindowTextColor = static_cast<TColor>(0x80000008u);

} // namespace huevane

// Resolves system colours through huevane::ResolveColor, so they follow the
// desktop's scheme; the high byte of a plain colour is ignored. For the user's
// colour (the colour panel, the swatches): it must agree with the conversions.
QColor TColorToQColor(huevane::TColor color);

// The colour the windows' own look paints for a TColor: system colours come
// from the classic standard scheme, never from the desktop, so a dark or
// unusual desktop theme leaves the windows as they are.
QColor FlatPaintColor(huevane::TColor color);

// A complete palette from the classic scheme with the flat window colour as
// its window role. Set on a window, its widgets stop inheriting the desktop's
// palette (Qt's own dialogs, separate windows, keep following the desktop).
QPalette FlatWindowPalette();

// The nearest TColor ($00BBGGRR) of a QColor; alpha is dropped.
huevane::TColor QColorToTColor(const QColor &color);
