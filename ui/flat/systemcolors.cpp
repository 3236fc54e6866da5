// SPDX-License-Identifier: MIT
#include "systemcolors.h"

#include <QGuiApplication>
#include <QPalette>

#include "flatpalette.h"

// Answers a system colour index from the application's palette, converted to a TColor; the
// installer below hands this function to the core. The palette is fetched anew on each call, so a
// lookup after a palette change gives the new colour.
huevane::TColor DesktopSystemColor(int index)
{
    // Checked first, so the fallback below sees only 0 to 30: 31 ends here, 30 goes on.
    if (index < 0 || index > 30)
        return 0;
    const QPalette pal = QGuiApplication::palette();
    auto from = [&](QPalette::ColorGroup group, QPalette::ColorRole role) {
        return QColorToTColor(pal.color(group, role));
    };
    using P = QPalette;
    switch (index) {
    case 5: return from(P::Active, P::Base);                 // window
    case 8: return from(P::Active, P::Text);                 // window text
    case 13: return from(P::Active, P::Highlight);           // highlight
    case 14: return from(P::Active, P::HighlightedText);     // highlighted text
    case 15: return from(P::Active, P::Button);              // button face
    case 16: return from(P::Active, P::Dark);                // button shadow
    // Taken from the Disabled group, since Active would give the same colour as index 8.
    case 17: return from(P::Disabled, P::Text);              // grey text
    case 18: return from(P::Active, P::ButtonText);          // button text
    case 20: return from(P::Active, P::Light);               // button highlight
    case 21: return from(P::Active, P::Shadow);              // 3D dark shadow
    case 22: return from(P::Active, P::Midlight);            // 3D light
    case 23: return from(P::Active, P::ToolTipText);         // info text
    case 24: return from(P::Active, P::ToolTipBase);         // info background
    case 26: return from(P::Active, P::Link);                // hot light
    default: return huevane::StandardSystemColor(index);
    }
}

void InstallDesktopSystemColors()
{
    // Only the function's address is passed; no palette is read until a lookup.
    huevane::SetSystemColorLookup(&DesktopSystemColor);
}
