#include "flatpalette.h"

QColor TColorToQColor(huevane::TColor color)
{
    const huevane::TColor plain = huevane::ResolveColor(color);
    return QColor(huevane::RedChannel(plain), huevane::GreenChannel(plain), huevane::BlueChannel(plain));
}

huevane::TColor QColorToTColor(const QColor &color)
{
    const QColor rgb = color.toRgb();
    return static_cast<huevane::TColor>(rgb.red() | (rgb.green() << 8) | (rgb.blue() << 16));
}
