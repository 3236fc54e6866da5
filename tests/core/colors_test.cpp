// SPDX-License-Identifier: MIT
// Colour values: resolving through the installed system colour lookup, the
// two name lookups and the Delphi text in both directions.
#include "core_test_support.h"

#include <cctype>
#include <cstdint>
#include <iterator>
#include <limits>
#include <random>
#include <set>

using namespace huevane;
using huevane::testing::NotAnInteger;

namespace {

// A scheme no real desktop has, so a test cannot pass by accident on the
// built-in one: index i is red i, green 0x80, blue 0x40.
TColor FixedScheme(int index) { return 0x00408000 | index; }

// The lookup is shared by the whole process, so it is installed before each test and taken out
// after it; otherwise later tests of the built-in scheme would see FixedScheme.
class ColorsTest : public ::testing::Test {
protected:
    void SetUp() override { SetSystemColorLookup(FixedScheme); }
    void TearDown() override { SetSystemColorLookup({}); }
};

TEST_F(ColorsTest, ResolveAsksTheLookupForNegativeColoursOnly)
{
    // A colour with the top bit set is negative, and its low byte is the index: 0x8000000F asks
    // for index 15 and gives 0x0040800F, -1 asks for 255 and gives 0x004080FF. The others come
    // back unchanged.
    const struct {
        TColor color;
        TColor resolved;
    } cases[] = {
        {16384255, 16384255},
        {0, 0},
        {0x1FFFFFFF, 0x1FFFFFFF},                     // clNone keeps its high byte
        {0x20000000, 0x20000000},                     // clDefault too
        {0x7FFFFFFF, 0x7FFFFFFF},
        {TColor(0x8000000F), FixedScheme(15)},        // clBtnFace
        {TColor(0xFFFFFF0F), FixedScheme(15)},        // other bits play no part
        {TColor(0x8ABCDE0F), FixedScheme(15)},
        {-1, FixedScheme(255)},
        {TColor(0x80000000), FixedScheme(0)},
        {TColor(0x80000019), FixedScheme(25)},        // index without a name
    };
    for (const auto &c : cases)
        EXPECT_EQ(ResolveColor(c.color), c.resolved) << std::hex << c.color;
}

TEST_F(ColorsTest, ChannelsComeFromTheLowThreeBytes)
{
    // 16384255 is 0x00FA00FF: red 0xFF = 255 in the lowest byte, then green 0, then blue 0xFA =
    // 250. The channels are cut from the value as it stands; -1 gives 255 three times although the
    // installed lookup would resolve it to something else.
    const struct {
        TColor color;
        int red, green, blue;
    } cases[] = {
        {16384255, 255, 0, 250},
        {0x1FFFFFFF, 255, 255, 255},
        {0x20000000, 0, 0, 0},
        {-1, 255, 255, 255},
        {0x01020304, 4, 3, 2},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(RedChannel(c.color), c.red);
        EXPECT_EQ(GreenChannel(c.color), c.green);
        EXPECT_EQ(BlueChannel(c.color), c.blue);
    }
}

TEST(SystemColors, ALookupThatReportsAHighByteStillResolvesToAPlainColour)
{
    // The lookup returns 0xFF123456 and the top byte must be dropped; a colour that kept it would
    // be negative and look like a system colour again.
    SetSystemColorLookup([](int) { return TColor(0xFF123456); });
    EXPECT_EQ(ResolveColor(-1), 0x00123456);
    // This suite has no fixture to do it, so the test puts the built-in scheme back itself.
    SetSystemColorLookup({});
}

TEST(SystemColors, BuiltInSchemeIsPlainAndBlackPastIndex30)
{
    // Asks for the built-in scheme explicitly, so the test does not depend on what ran before it.
    SetSystemColorLookup({});
    std::set<TColor> distinct;
    for (int index = 0; index < 256; ++index) {
        // The index is joined to the top bit in unsigned arithmetic and the result then converted
        // to the signed colour type.
        const TColor resolved = ResolveColor(TColor(0x80000000u | unsigned(index)));
        EXPECT_EQ(resolved, StandardSystemColor(index));
        EXPECT_EQ(resolved & 0xFF000000, 0) << "index " << index;
        if (index > 30)
            EXPECT_EQ(resolved, 0) << "index " << index;
        else
            distinct.insert(resolved);
    }
    // A real scheme: button face grey, window white, window text black.
    EXPECT_EQ(StandardSystemColor(15), 0x00C0C0C0);
    EXPECT_EQ(StandardSystemColor(5), 0x00FFFFFF);
    EXPECT_EQ(StandardSystemColor(8), 0x00000000);
    // At least six different colours among indices 0 to 30, so a scheme that is mostly one colour
    // fails.
    EXPECT_GT(distinct.size(), 5u);

    // An installed lookup replaces it; an empty one brings it back.
    SetSystemColorLookup(FixedScheme);
    EXPECT_EQ(ResolveColor(TColor(0x8000000F)), FixedScheme(15));
    SetSystemColorLookup({});
    EXPECT_EQ(ResolveColor(TColor(0x8000000F)), 0x00C0C0C0);
}

TEST(NamedColors, TableHoldsUniqueNamesAndValues)
{
    std::set<std::string> names;
    std::set<TColor> values;
    for (const NamedColor &entry : NamedColorTable) {
        // Names are folded to lower case first, because the lookup ignores case: two names
        // differing only in case would pass as unique yet be one name to it.
        std::string folded(entry.name);
        for (char &ch : folded)
            ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
        names.insert(folded);
        values.insert(entry.value);
    }
    EXPECT_EQ(names.size(), 52u);
    EXPECT_EQ(values.size(), 52u);
    EXPECT_EQ(NamedColorTable.front().name, "clBlack");
    // Checks a place inside the table as well as its ends; entry 24 is the fifth after the twenty
    // fixed colours.
    EXPECT_EQ(NamedColorTable[24].name, "clBtnFace");
    EXPECT_EQ(NamedColorTable.back().name, "clWindowText");
}

// The names and values every stored or typed "Delphi" text depends on, written
// out independently of the code's table, in scanning order.
TEST(NamedColors, TableHoldsTheFixedNamesAndValuesInOrder)
{
    const struct {
        std::string_view name;
        TColor value;
    } expected[] = {
        {"clBlack", TColor(0x00000000)}, {"clMaroon", TColor(0x00000080)},
        {"clGreen", TColor(0x00008000)}, {"clOlive", TColor(0x00008080)},
        {"clNavy", TColor(0x00800000)}, {"clPurple", TColor(0x00800080)},
        {"clTeal", TColor(0x00808000)}, {"clGray", TColor(0x00808080)},
        {"clSilver", TColor(0x00C0C0C0)}, {"clRed", TColor(0x000000FF)},
        {"clLime", TColor(0x0000FF00)}, {"clYellow", TColor(0x0000FFFF)},
        {"clBlue", TColor(0x00FF0000)}, {"clFuchsia", TColor(0x00FF00FF)},
        {"clAqua", TColor(0x00FFFF00)}, {"clWhite", TColor(0x00FFFFFF)},
        {"clMoneyGreen", TColor(0x00C0DCC0)}, {"clSkyBlue", TColor(0x00F0CAA6)},
        {"clCream", TColor(0x00F0FBFF)}, {"clMedGray", TColor(0x00A4A0A0)},
        {"clActiveBorder", TColor(0x8000000A)}, {"clActiveCaption", TColor(0x80000002)},
        {"clAppWorkSpace", TColor(0x8000000C)}, {"clBackground", TColor(0x80000001)},
        {"clBtnFace", TColor(0x8000000F)}, {"clBtnHighlight", TColor(0x80000014)},
        {"clBtnShadow", TColor(0x80000010)}, {"clBtnText", TColor(0x80000012)},
        {"clCaptionText", TColor(0x80000009)}, {"clDefault", TColor(0x20000000)},
        {"clGradientActiveCaption", TColor(0x8000001B)}, {"clGradientInactiveCaption", TColor(0x8000001C)},
        {"clGrayText", TColor(0x80000011)}, {"clHighlight", TColor(0x8000000D)},
        {"clHighlightText", TColor(0x8000000E)}, {"clHotLight", TColor(0x8000001A)},
        {"clInactiveBorder", TColor(0x8000000B)}, {"clInactiveCaption", TColor(0x80000003)},
        {"clInactiveCaptionText", TColor(0x80000013)}, {"clInfoBk", TColor(0x80000018)},
        {"clInfoText", TColor(0x80000017)}, {"clMenu", TColor(0x80000004)},
        {"clMenuBar", TColor(0x8000001E)}, {"clMenuHighlight", TColor(0x8000001D)},
        {"clMenuText", TColor(0x80000007)}, {"clNone", TColor(0x1FFFFFFF)},
        {"clScrollBar", TColor(0x80000000)}, {"cl3DDkShadow", TColor(0x80000015)},
        {"cl3DLight", TColor(0x80000016)}, {"clWindow", TColor(0x80000005)},
        {"clWindowFrame", TColor(0x80000006)}, {"clWindowText", TColor(0x80000008)},
    };
    // Must stop the test on a mismatch, since the loop uses one index for both tables.
    ASSERT_EQ(std::size(expected), NamedColorTable.size());
    for (std::size_t i = 0; i < NamedColorTable.size(); ++i) {
        EXPECT_EQ(NamedColorTable[i].name, expected[i].name) << "entry " << i + 1;
        EXPECT_EQ(NamedColorTable[i].value, expected[i].value) << expected[i].name;
        // Goes through the conversions as well, so a correct table with a faulty lookup is noticed
        // too.
        EXPECT_EQ(ColorToText(expected[i].value), expected[i].name);
        EXPECT_EQ(TextToColor(expected[i].name), expected[i].value);
    }
}

TEST(NamedColors, EveryEntryIsFoundBothWaysInAnyLetterCase)
{
    for (const NamedColor &entry : NamedColorTable) {
        std::string upper(entry.name), lower(entry.name), mixed(entry.name);
        for (std::size_t i = 0; i < upper.size(); ++i) {
            // The cast matters because toupper() and tolower() are defined only for unsigned char
            // values and EOF, while a plain char may be negative.
            upper[i] = static_cast<char>(std::toupper(static_cast<unsigned char>(upper[i])));
            lower[i] = static_cast<char>(std::tolower(static_cast<unsigned char>(lower[i])));
            // Even positions are lower case and odd ones upper case: clBtnFace becomes cLbTnFaCe.
            mixed[i] = i % 2 ? upper[i] : lower[i];
        }
        for (const std::string &text : {std::string(entry.name), upper, lower, mixed}) {
            EXPECT_EQ(LookupNamedColor(text), entry.value) << text;
            EXPECT_EQ(TextToColor(text), entry.value) << text;
        }
        // Whatever case was typed, the way back gives the table's own spelling.
        EXPECT_EQ(LookupColorName(entry.value), entry.name);
        EXPECT_EQ(ColorToText(entry.value), entry.name);
    }
}

TEST(NamedColors, NameLookupMatchesWholeTextsOnly)
{
    using namespace std::string_literals;
    // Near misses: blanks, a letter too many or too few, a missing prefix, and bytes that careless
    // case folding would take for a letter. The s suffix keeps the zero byte, making that text ten
    // characters long. The literals are split after \\x13 and \\xC5 because the following D or d
    // would otherwise be read as another hex digit.
    const std::string misses[] = {
        "",
        " clRed",
        "clRed ",
        "clRedd",
        "clRe",
        "Red",
        "BtnFace",
        "clBtnFace\0"s,
        "cl\x13" "DLight", // differs from "cl3DLight" by 0x20, but is no letter
        "cl3DLight\t",
        "clGr@y",
        "clGr`y",
        "clR\xC5" "d",
        "clGradientInactiveCaptionX",
        "xclRed",
    };
    for (const auto &text : misses)
        EXPECT_EQ(LookupNamedColor(text), std::nullopt) << text;
}

TEST(ColorToText, WritesNameOrEightUpperCaseDigits)
{
    // A name is written only for a value equal to a table entry; anything else becomes $ and eight
    // digits, padded with zeros, as in $01000000 for 16777216. The smallest value is 0x80000000
    // and so has a name, while the largest has none.
    const struct {
        TColor color;
        std::string text;
    } cases[] = {
        {16384255, "$00FA00FF"},
        {255, "clRed"},
        {0, "clBlack"},
        {TColor(0x8000000F), "clBtnFace"},
        {TColor(0x80000019), "$80000019"},
        {TColor(0x8000001F), "$8000001F"},
        {TColor(0x8000010F), "$8000010F"}, // resolves like clBtnFace, but is not its value
        {-1, "$FFFFFFFF"},
        {0x1FFFFFFF, "clNone"},
        {0x20000000, "clDefault"},
        {16777216, "$01000000"},
        {0x00ABCDEF, "$00ABCDEF"},
        {std::numeric_limits<TColor>::min(), "clScrollBar"},
        {std::numeric_limits<TColor>::max(), "$7FFFFFFF"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ColorToText(c.color), c.text);
}

TEST(TextToColor, ReadsNamesAndIntegers)
{
    // Hexadecimal text is taken as 32 bits, so $80000005 becomes a negative colour. Leading blanks
    // are accepted before a number, but the refusals below show that they are not before a name.
    const struct {
        std::string text;
        TColor color;
    } cases[] = {
        {"CLRED", 255},
        {"clbtnface", TColor(0x8000000F)},
        {"$00FA00FF", 16384255},
        {"16384255", 16384255},
        {"-1", -1},
        {"$80000005", TColor(0x80000005)},
        {"0", 0},
        {"  0x1FFFFFFF", 0x1FFFFFFF},
    };
    for (const auto &c : cases)
        EXPECT_EQ(TextToColor(c.text), c.color) << c.text;
}

TEST(TextToColor, RefusesWithTheTextAsGiven)
{
    // The error must quote the text unchanged, blanks included. A lone $ has no digits and # is no
    // prefix here, so both are refused like any unknown name.
    for (const std::string text : {"", " clRed", "clRed ", "clRedd", "#FF0000", "red", "$"})
        EXPECT_THROW_MSG(TextToColor(text), EConvertError, NotAnInteger(text));
}

TEST(TextToColor, ReadsBackWhatColorToTextWrites)
{
    // Values at the limits: around zero, on both sides of a change in the number of hex digits,
    // and at both ends of the signed range.
    std::vector<TColor> colors = {0,          1,          -1,          0x00FFFFFF, 0x01000000,
                                  0x0FFFFFFF, 0x10000000, 0x7FFFFFFF, TColor(0x80000000),
                                  TColor(0x800000FF),     TColor(0xFFFFFF00)};
    for (const NamedColor &entry : NamedColorTable) {
        colors.push_back(entry.value);
        // The direct neighbours of each named value, most likely to be given a wrong name. The
        // arithmetic is unsigned because 0x80000000 - 1 would overflow as a signed value; here it
        // becomes 0x7FFFFFFF.
        colors.push_back(TColor(std::uint32_t(entry.value) + 1u));
        colors.push_back(TColor(std::uint32_t(entry.value) - 1u));
    }
    // The fixed seed gives the same values on each run with the same library, so a failure can be
    // repeated.
    std::mt19937 random(7);
    std::uniform_int_distribution<TColor> any(std::numeric_limits<TColor>::min(),
                                              std::numeric_limits<TColor>::max());
    for (int i = 0; i < 50000; ++i)
        colors.push_back(any(random));
    // Covers the whole range of system colour indices, with and without names.
    for (int index = 0; index < 256; ++index)
        colors.push_back(TColor(0x80000000u | unsigned(index)));

    for (const TColor color : colors) {
        const std::string text = ColorToText(color);
        // Stops at the first failure, as one fault could otherwise be reported for tens of
        // thousands of colours.
        ASSERT_EQ(TextToColor(text), color) << text;
        // A name exactly when the table has the value.
        ASSERT_EQ(text[0] != '$', LookupColorName(color).has_value()) << text;
        if (text[0] == '$') {
            // One $ and eight digits, whatever the value.
            ASSERT_EQ(text.size(), 9u) << text;
        }
    }
}

} // namespace
