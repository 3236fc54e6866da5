// SPDX-License-Identifier: MIT
#include "flatfonts.h"

#include <QFontInfo>
#include <QStringList>

namespace {

QFont MakeFont(const QStringList &families, int pixelSize, bool bold)
{
    QFont font;
    font.setFamilies(families);
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    return font;
}

} // namespace

QFont WindowFont(bool bold)
{
    return MakeFont({QStringLiteral("MS Sans Serif"), QStringLiteral("Liberation Sans"),
                     QStringLiteral("DejaVu Sans")},
                    11, bold);
}

QFont MarlettFont()
{
    return MakeFont({QStringLiteral("Marlett")}, 13, true);
}

bool IsRealMarlett(const QFont &font)
{
    return font.family() == QLatin1String("Marlett")
        && QFontInfo(font).family().compare(QLatin1String("Marlett"), Qt::CaseInsensitive) == 0;
}

QFont AboutTitleFont()
{
    return MakeFont({QStringLiteral("Times New Roman"), QStringLiteral("Liberation Serif"),
                     QStringLiteral("DejaVu Serif")},
                    21, true);
}

QFont AboutBannerFont()
{
    return MakeFont({QStringLiteral("Verdana"), QStringLiteral("DejaVu Sans"),
                     QStringLiteral("Liberation Sans")},
                    32, true);
}
