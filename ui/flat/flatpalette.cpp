// SPDX-License-Identifier: MIT
#include "flatpalette.h"

// Converts between TColor integers and QColor and builds the windows' palette from the same
// conversions. System colours take one of two routes: through huevane::ResolveColor, or by index
// into the standard scheme. The palette sends each of its colours down the second route. No state
// is kept between calls.
QColor TColorToQColor(huevane::TColor color)
{
    const huevane::TColor plain = huevane::ResolveColor(color);
    return QColor(huevane::RedChannel(plain), huevane::GreenChannel(plain), huevane::BlueChannel(plain));
}

huevane::TColor QColorToTColor(const QColor &color)
{
    const QColor rgb = color.toRgb();
    // Red takes the low byte: QColor(215, 215, 200) gives 215 + 215 * 256 + 200 * 65536 =
    // 13162455.
    return static_cast<huevane::TColor>(rgb.red() | (rgb.green() << 8) | (rgb.blue() << 16));
}

QColor FlatPaintColor(huevane::TColor color)
{
    // A negative value is a system colour with its index in the low byte: 0x80000008 looks up
    // entry 8.
    const huevane::TColor plain =
        color < 0 ? huevane::StandardSystemColor(color & 0xFF) & 0x00FFFFFF : color;
    return QColor(huevane::RedChannel(plain), huevane::GreenChannel(plain), huevane::BlueChannel(plain));
}

QPalette FlatWindowPalette()
{
    auto classic = [](int index) { return FlatPaintColor(huevane::StandardSystemColor(index)); };
    // Window text, button face, light, dark, mid, text, bright text, base, window.
    QPalette pal(classic(8), classic(15), classic(20), classic(16), classic(16), classic(8), classic(20), classic(5),
                 FlatPaintColor(huevane::FlatWindowColor));
    pal.setColor(QPalette::ButtonText, classic(18));
    pal.setColor(QPalette::Shadow, classic(21));
    pal.setColor(QPalette::Midlight, classic(22));
    pal.setColor(QPalette::Highlight, classic(13));
    pal.setColor(QPalette::HighlightedText, classic(14));
    pal.setColor(QPalette::ToolTipBase, classic(24));
    pal.setColor(QPalette::ToolTipText, classic(23));
    pal.setColor(QPalette::Link, classic(26));
    pal.setColor(QPalette::LinkVisited, classic(26));
    pal.setColor(QPalette::AlternateBase, classic(5));
    pal.setColor(QPalette::PlaceholderText, classic(17));
    // Has to come after the calls above, since setColor without a group writes the Disabled group
    // too.
    for (auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        pal.setColor(QPalette::Disabled, role, classic(17));
    return pal;
}
