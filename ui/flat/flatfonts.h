// SPDX-License-Identifier: MIT
// Font choices of both windows. The named families are tried first; the
// fallbacks are metric-close fonts found on a stock Debian desktop.
#pragma once

#include <QFont>

// "MS Sans Serif", 11 pixels; the font of every control and of the hints.
QFont WindowFont(bool bold = false);

// "Marlett", 13 pixels, bold: the title-bar glyph font. Where Marlett is not
// installed, TFlatButton paints the minimise ("0") and close ("r") glyphs itself.
QFont MarlettFont();

// True when the font really is the installed Marlett (not a substitute).
bool IsRealMarlett(const QFont &font);

// The About window's product name: "Times New Roman" 21 pixels, bold.
QFont AboutTitleFont();

// The About window's large banner: "Verdana" 32 pixels, bold.
QFont AboutBannerFont();
