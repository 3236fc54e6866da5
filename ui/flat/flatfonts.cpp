// SPDX-License-Identifier: MIT
#include "flatfonts.h"

#include <QFontDatabase>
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
    // Asked at every paint of a title-bar button. The database's list of
    // installed families answers at once, where QFontInfo would have
    // fontconfig search the fallbacks of a missing family each time.
    return font.family() == QLatin1String("Marlett")
        && QFontDatabase::families().contains(QLatin1String("Marlett"), Qt::CaseInsensitive);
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
