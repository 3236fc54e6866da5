// SPDX-License-Identifier: MIT
// The colour value, the system colour lookup and the name table with its two
// lookups. Both lookups use hash tables built at compile time, so neither
// scans the names per call.
#include "colors.h"

#include "numbers.h"

#include <cstddef>
#include <utility>

namespace huevane {

namespace {

constexpr std::array<NamedColor, 52> kNamedColors = {{
    {"clBlack", 0x00000000},
    {"clMaroon", 0x00000080},
    {"clGreen", 0x00008000},
    {"clOlive", 0x00008080},
    {"clNavy", 0x00800000},
    {"clPurple", 0x00800080},
    {"clTeal", 0x00808000},
    {"clGray", 0x00808080},
    {"clSilver", 0x00C0C0C0},
    {"clRed", 0x000000FF},
    {"clLime", 0x0000FF00},
    {"clYellow", 0x0000FFFF},
    {"clBlue", 0x00FF0000},
    {"clFuchsia", 0x00FF00FF},
    {"clAqua", 0x00FFFF00},
    {"clWhite", 0x00FFFFFF},
    {"clMoneyGreen", 0x00C0DCC0},
    {"clSkyBlue", 0x00F0CAA6},
    {"clCream", 0x00F0FBFF},
    {"clMedGray", 0x00A4A0A0},
    {"clActiveBorder", TColor(0x8000000A)},
    {"clActiveCaption", TColor(0x80000002)},
    {"clAppWorkSpace", TColor(0x8000000C)},
    {"clBackground", TColor(0x80000001)},
    {"clBtnFace", TColor(0x8000000F)},
    {"clBtnHighlight", TColor(0x80000014)},
    {"clBtnShadow", TColor(0x80000010)},
    {"clBtnText", TColor(0x80000012)},
    {"clCaptionText", TColor(0x80000009)},
    {"clDefault", 0x20000000},
    {"clGradientActiveCaption", TColor(0x8000001B)},
    {"clGradientInactiveCaption", TColor(0x8000001C)},
    {"clGrayText", TColor(0x80000011)},
    {"clHighlight", TColor(0x8000000D)},
    {"clHighlightText", TColor(0x8000000E)},
    {"clHotLight", TColor(0x8000001A)},
    {"clInactiveBorder", TColor(0x8000000B)},
    {"clInactiveCaption", TColor(0x80000003)},
    {"clInactiveCaptionText", TColor(0x80000013)},
    {"clInfoBk", TColor(0x80000018)},
    {"clInfoText", TColor(0x80000017)},
    {"clMenu", TColor(0x80000004)},
    {"clMenuBar", TColor(0x8000001E)},
    {"clMenuHighlight", TColor(0x8000001D)},
    {"clMenuText", TColor(0x80000007)},
    {"clNone", 0x1FFFFFFF},
    {"clScrollBar", TColor(0x80000000)},
    {"cl3DDkShadow", TColor(0x80000015)},
    {"cl3DLight", TColor(0x80000016)},
    {"clWindow", TColor(0x80000005)},
    {"clWindowFrame", TColor(0x80000006)},
    {"clWindowText", TColor(0x80000008)},
}};

// ---- System colours -------------------------------------------------------

constexpr TColor Rgb(int r, int g, int b) { return TColor(b << 16 | g << 8 | r); }

// The classic "Windows Standard" desktop scheme, by system colour index.
constexpr std::array<TColor, 31> kStandardScheme = {
    Rgb(192, 192, 192), //  0 scroll bar
    Rgb(0, 128, 128),   //  1 desktop background
    Rgb(0, 0, 128),     //  2 active caption
    Rgb(128, 128, 128), //  3 inactive caption
    Rgb(192, 192, 192), //  4 menu
    Rgb(255, 255, 255), //  5 window
    Rgb(0, 0, 0),       //  6 window frame
    Rgb(0, 0, 0),       //  7 menu text
    Rgb(0, 0, 0),       //  8 window text
    Rgb(255, 255, 255), //  9 caption text
    Rgb(192, 192, 192), // 10 active border
    Rgb(192, 192, 192), // 11 inactive border
    Rgb(128, 128, 128), // 12 application workspace
    Rgb(0, 0, 128),     // 13 highlight
    Rgb(255, 255, 255), // 14 highlight text
    Rgb(192, 192, 192), // 15 button face
    Rgb(128, 128, 128), // 16 button shadow
    Rgb(128, 128, 128), // 17 grey text
    Rgb(0, 0, 0),       // 18 button text
    Rgb(192, 192, 192), // 19 inactive caption text
    Rgb(255, 255, 255), // 20 button highlight
    Rgb(0, 0, 0),       // 21 3D dark shadow
    Rgb(192, 192, 192), // 22 3D light
    Rgb(0, 0, 0),       // 23 tooltip text
    Rgb(255, 255, 225), // 24 tooltip background
    Rgb(0, 0, 0),       // 25 no role
    Rgb(0, 0, 128),     // 26 hot-tracked item
    Rgb(16, 132, 208),  // 27 active caption gradient
    Rgb(192, 192, 192), // 28 inactive caption gradient
    Rgb(0, 0, 128),     // 29 menu highlight
    Rgb(192, 192, 192), // 30 menu bar
};

SystemColorLookup &InstalledLookup()
{
    static SystemColorLookup lookup;
    return lookup;
}

// ---- Value -> name --------------------------------------------------------

constexpr std::uint8_t kEmpty = 0xFF;

constexpr std::size_t ValueHash(TColor color)
{
    return (static_cast<std::uint32_t>(color) * 0x9E3779B1u) >> 25; // 7 bits
}

// ---- Name -> value --------------------------------------------------------

constexpr std::size_t kNameSlots = 128;
constexpr std::size_t kShortestName = 5;  // "clRed"
constexpr std::size_t kLongestName = 25;  // "clGradientInactiveCaption"

constexpr unsigned char FoldCase(unsigned char c)
{
    return static_cast<unsigned char>(unsigned(c) - 'A' < 26u ? c | 0x20u : c);
}

// FNV-1a over the case-folded bytes.
constexpr std::size_t NameHash(std::string_view text)
{
    std::uint32_t h = 2166136261u;
    for (char c : text)
        h = (h ^ FoldCase(static_cast<unsigned char>(c))) * 16777619u;
    return h & (kNameSlots - 1);
}

constexpr bool EqualFolded(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (FoldCase(static_cast<unsigned char>(a[i])) != FoldCase(static_cast<unsigned char>(b[i])))
            return false;
    }
    return true;
}

// Open addressing with linear probing. Entries go in in table order and a
// probe stops at the first match, so "first entry in table order" holds even
// if two entries ever shared a key.
template <typename Key, typename Hash, typename Equal>
constexpr std::array<std::uint8_t, 128> BuildSlots(Key key, Hash hash, Equal equal)
{
    std::array<std::uint8_t, 128> slots{};
    for (auto &s : slots)
        s = kEmpty;
    for (std::size_t i = 0; i < 52; ++i) {
        std::size_t at = hash(key(kNamedColors[i]));
        while (slots[at] != kEmpty) {
            if (equal(key(kNamedColors[slots[at]]), key(kNamedColors[i])))
                break; // a duplicate key keeps its first entry
            at = (at + 1) & 127;
        }
        if (slots[at] == kEmpty)
            slots[at] = static_cast<std::uint8_t>(i);
    }
    return slots;
}

constexpr auto kValueSlotTable = BuildSlots(
    [](const NamedColor &e) { return e.value; },
    [](TColor v) { return ValueHash(v); },
    [](TColor a, TColor b) { return a == b; });

constexpr auto kNameSlotTable = BuildSlots(
    [](const NamedColor &e) { return e.name; },
    [](std::string_view n) { return NameHash(n); },
    [](std::string_view a, std::string_view b) { return EqualFolded(a, b); });

constexpr bool NamesAreWithinBounds()
{
    for (const NamedColor &e : kNamedColors) {
        if (e.name.size() < kShortestName || e.name.size() > kLongestName)
            return false;
        if (FoldCase(e.name[0]) != 'c' || FoldCase(e.name[1]) != 'l')
            return false;
    }
    return true;
}
static_assert(NamesAreWithinBounds(), "the quick rejections in LookupNamedColor rely on this");

} // namespace

const std::array<NamedColor, 52> NamedColorTable = kNamedColors;

void SetSystemColorLookup(SystemColorLookup lookup)
{
    InstalledLookup() = std::move(lookup);
}

TColor StandardSystemColor(int index)
{
    if (index >= 0 && index < static_cast<int>(kStandardScheme.size()))
        return kStandardScheme[static_cast<std::size_t>(index)];
    return 0;
}

TColor ResolveColor(TColor color)
{
    if (color >= 0)
        return color;
    const int index = color & 0xFF;
    const SystemColorLookup &lookup = InstalledLookup();
    const TColor reported = lookup ? lookup(index) : StandardSystemColor(index);
    // A system colour always resolves to a plain colour: high byte zero.
    return reported & 0x00FFFFFF;
}

int RedChannel(TColor color) { return color & 0xFF; }
int GreenChannel(TColor color) { return (color >> 8) & 0xFF; }
int BlueChannel(TColor color) { return (color >> 16) & 0xFF; }

std::optional<std::string_view> LookupColorName(TColor color)
{
    for (std::size_t at = ValueHash(color);; at = (at + 1) & 127) {
        const std::uint8_t slot = kValueSlotTable[at];
        if (slot == kEmpty)
            return std::nullopt;
        if (kNamedColors[slot].value == color)
            return kNamedColors[slot].name;
    }
}

std::optional<TColor> LookupNamedColor(std::string_view text)
{
    if (text.size() < kShortestName || text.size() > kLongestName
        || FoldCase(static_cast<unsigned char>(text[0])) != 'c'
        || FoldCase(static_cast<unsigned char>(text[1])) != 'l')
        return std::nullopt;
    for (std::size_t at = NameHash(text);; at = (at + 1) & 127) {
        const std::uint8_t slot = kNameSlotTable[at];
        if (slot == kEmpty)
            return std::nullopt;
        if (EqualFolded(kNamedColors[slot].name, text))
            return kNamedColors[slot].value;
    }
}

std::string ColorToText(TColor color)
{
    if (const auto name = LookupColorName(color))
        return std::string(*name);
    std::string text(9, '0');
    text[0] = '$';
    std::uint32_t bits = static_cast<std::uint32_t>(color);
    for (std::size_t i = 8; i > 0; --i, bits >>= 4)
        text[i] = "0123456789ABCDEF"[bits & 0xFu];
    return text;
}

TColor TextToColor(std::string_view text)
{
    if (const auto value = LookupNamedColor(text))
        return *value;
    return ParseInteger(text);
}

} // namespace huevane
