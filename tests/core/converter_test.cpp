// SPDX-License-Identifier: MIT
// The converter procedures over a recording state: what each writes, in which
// order, and that a refused text changes nothing and plays nothing.
#include "core_test_support.h"

#include <algorithm>

using namespace huevane;
using huevane::testing::NotAnInteger;
using huevane::testing::RecordingState;
using Log = std::vector<std::string>;

namespace {

// Index i resolves to red i, green 128, blue 64.
TColor FixedScheme(int index) { return 0x00408000 | index; }

// Every test here gets a fresh fixture with a fixed system colour scheme and a recording state
// holding one known colour. A test seeds the state's fields directly, calls one converter
// procedure, then checks the log for order and the fields for results.
class ConverterTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Colours with the top bit set resolve through this lookup, so a fixed one keeps expected
        // channels independent of the desktop's palette. TearDown replaces it with an empty
        // lookup, so the scheme does not outlive the test.
        SetSystemColorLookup(FixedScheme);
        // The window's first values, with stale notation texts.
        state.color = 16384255;
        // The channel texts and swatches agree with the colour: 16384255 is $FA00FF, which is blue
        // 250, green 0, red 255. The notation texts are deliberately not conversions of it, so any
        // write to them shows.
        state.red = "255";
        state.green = "0";
        state.blue = "250";
        state.redSwatch = 255;
        state.greenSwatch = 0;
        state.blueSwatch = 250;
        state.delphi = "old delphi";
        state.html = "old html";
        state.decimal = "old decimal";
    }
    void TearDown() override { SetSystemColorLookup({}); }

    RecordingState state;
};

// The click comes first, then all four reads, and only then the writes. The Delphi text lists the
// bytes as blue, green, red while the HTML text lists red, green, blue, so the same colour gives
// $00FA00FF and #FF00FA.
TEST_F(ConverterTest, ForwardClicksReadsAllThenWritesInOrder)
{
    ConvertForward(state);
    EXPECT_EQ(state.log, (Log{"click", "read RedText", "read GreenText", "read BlueText",
                              "read Color", "DelphiText=$00FA00FF", "HtmlText=#FF00FA",
                              "DecimalText=16384255"}));
}

TEST_F(ConverterTest, ForwardWritesHtmlFromChannelTextsAndDecimalFromResolvedColour)
{
    // The colour and the channel texts disagree in several rows to show which input feeds which
    // output. Channel values are not limited to a byte: 256 becomes 100 in "#10000FA", and -1
    // becomes FFFFFFFF. System colour $8000000F keeps its name in the Delphi text, but its decimal
    // is the resolved $40800F, or 4227087. $20000000 has no top bit and is written as it stands.
    const struct {
        TColor color;
        std::string red, green, blue;
        std::string delphi, html, decimal;
    } cases[] = {
        {16384255, "256", "0", "250", "$00FA00FF", "#10000FA", "16384255"},
        {16384255, "-1", "  7", "+250", "$00FA00FF", "#FFFFFFFF07FA", "16384255"},
        {16384255, "$ff", "0x0", "250", "$00FA00FF", "#FF00FA", "16384255"},
        {TColor(0x8000000F), "1", "2", "3", "clBtnFace", "#010203", "4227087"},
        {0x20000000, "0", "0", "0", "clDefault", "#000000", "536870912"},
    };
    // Each row sets all four inputs, so nothing left by the row before can affect the result.
    for (const auto &c : cases) {
        state.color = c.color;
        state.red = c.red;
        state.green = c.green;
        state.blue = c.blue;
        ConvertForward(state);
        EXPECT_EQ(state.delphi, c.delphi);
        EXPECT_EQ(state.html, c.html);
        EXPECT_EQ(state.decimal, c.decimal);
    }
}

TEST_F(ConverterTest, ForwardFailureClicksWritesNothingAndQuotesFirstBadChannel)
{
    // Channels are parsed in the order red, green, blue, and the first bad one ends the
    // conversion. In the second row all three are bad, yet only " x" is quoted and green is never
    // read. The click is in each log because it is played before the texts are read. The third row
    // shows that a trailing space is refused, though leading spaces are accepted.
    const struct {
        std::string red, green, blue;
        std::string quoted;
        Log log;
    } cases[] = {
        {"255", "no", "250", "no", {"click", "read RedText", "read GreenText"}},
        {" x", "y", "z", " x", {"click", "read RedText"}},
        {"1", "2", "3 ", "3 ", {"click", "read RedText", "read GreenText", "read BlueText"}},
    };
    for (const auto &c : cases) {
        state.red = c.red;
        state.green = c.green;
        state.blue = c.blue;
        state.log.clear();
        // Taken after the inputs are set, so the comparison covers only what the conversion does.
        // Reading fields() adds nothing to the log.
        const auto before = state.fields();
        EXPECT_THROW_MSG(ConvertForward(state), EConvertError, NotAnInteger(c.quoted));
        EXPECT_EQ(state.log, c.log);
        EXPECT_EQ(state.fields(), before);
    }
}

TEST_F(ConverterTest, ShowColorSetsChannelsAndRedShadeSwatchesOnly)
{
    // The colour is stored unresolved, so $8000000F is logged as the signed number -2147483633,
    // while the channels come from the lookup for index 15. Each swatch gets the bare channel
    // value, and since red is the lowest byte of a TColor, even the green and blue swatches are
    // shades of red. There is no click.
    ShowColor(state, TColor(0x8000000F));
    EXPECT_EQ(state.log, (Log{"Color=-2147483633", "RedText=15", "GreenText=128", "BlueText=64",
                              "RedSwatch=15", "GreenSwatch=128", "BlueSwatch=64"}));
    EXPECT_EQ(state.delphi, "old delphi");
    EXPECT_EQ(state.html, "old html");
    EXPECT_EQ(state.decimal, "old decimal");
}

TEST_F(ConverterTest, BackwardShowsThenConvertsForward)
{
    // The text is parsed before anything is written. Red 0, green 255 and blue 128 make $0080FF00,
    // or 8453888, which is shown first. The forward pass then reads back the channel texts just
    // written, so the notation being converted is itself rewritten in its standard form.
    state.html = "#00FF80";
    ConvertFromHtml(state);
    EXPECT_EQ(state.log,
              (Log{"read HtmlText", "Color=8453888", "RedText=0", "GreenText=255",
                   "BlueText=128", "RedSwatch=0", "GreenSwatch=255", "BlueSwatch=128", "click",
                   "read RedText", "read GreenText", "read BlueText", "read Color",
                   "DelphiText=$0080FF00", "HtmlText=#00FF80", "DecimalText=8453888"}));
}

enum class Notation { Delphi, Html, Decimal };

// Assigns the field directly instead of calling the setter, so preparing a row leaves no log
// entry.
void SetNotation(RecordingState &state, Notation notation, const std::string &text)
{
    switch (notation) {
    case Notation::Delphi: state.delphi = text; break;
    case Notation::Html: state.html = text; break;
    case Notation::Decimal: state.decimal = text; break;
    }
}

// Runs the procedure that reads the field SetNotation filled; both must map a notation to the same
// field.
void ConvertFrom(RecordingState &state, Notation notation)
{
    switch (notation) {
    case Notation::Delphi: ConvertFromDelphi(state); break;
    case Notation::Html: ConvertFromHtml(state); break;
    case Notation::Decimal: ConvertFromDecimal(state); break;
    }
}

// Gives the log entry expected when a conversion reads its source text. Decimal leaves the switch
// and uses the final return, so every path returns a string.
const char *FieldName(Notation notation)
{
    switch (notation) {
    case Notation::Delphi: return "read DelphiText";
    case Notation::Html: return "read HtmlText";
    case Notation::Decimal: break;
    }
    return "read DecimalText";
}

TEST_F(ConverterTest, BackwardConversionsReadEachNotation)
{
    // HTML rows show that the first character is dropped whatever it is, and the next three pairs
    // are placed in reverse order after "$00". "#FFF" has red FF, green F and no blue, giving
    // $00FFF, or 4095. "FF00FA" loses its first F, leaving F0, 0F and A, so it reads as $00A0FF0.
    // Delphi names match in any case and come back in standard spelling. Decimal -1 has the top
    // bit set, so its channels come from the lookup for index 255.
    const struct {
        Notation from;
        std::string text;
        TColor color;
        int red, green, blue;
        std::string delphi, html, decimal;
    } cases[] = {
        {Notation::Html, "#FF00FA", 16384255, 255, 0, 250, "$00FA00FF", "#FF00FA", "16384255"},
        {Notation::Html, "#ff00fa", 16384255, 255, 0, 250, "$00FA00FF", "#FF00FA", "16384255"},
        {Notation::Html, "#FF00FA and more", 16384255, 255, 0, 250, "$00FA00FF", "#FF00FA", "16384255"},
        {Notation::Html, "#FFF", 0x00000FFF, 255, 15, 0, "$00000FFF", "#FF0F00", "4095"},
        {Notation::Html, "FF00FA", 0x000A0FF0, 240, 15, 10, "$000A0FF0", "#F00F0A", "659440"},
        {Notation::Html, "", 0, 0, 0, 0, "clBlack", "#000000", "0"},
        {Notation::Html, "#", 0, 0, 0, 0, "clBlack", "#000000", "0"},
        // The first character is skipped whole, however many bytes it takes.
        {Notation::Html, "\xC3\xA9" "00FF80", 0x0080FF00, 0, 255, 128, "$0080FF00", "#00FF80", "8453888"},
        {Notation::Delphi, "clbtnface", TColor(0x8000000F), 15, 128, 64, "clBtnFace", "#0F8040", "4227087"},
        {Notation::Delphi, "CLBTNFACE", TColor(0x8000000F), 15, 128, 64, "clBtnFace", "#0F8040", "4227087"},
        {Notation::Delphi, "255", 255, 255, 0, 0, "clRed", "#FF0000", "255"},
        {Notation::Delphi, "$000000ff", 255, 255, 0, 0, "clRed", "#FF0000", "255"},
        {Notation::Delphi, "  16384255", 16384255, 255, 0, 250, "$00FA00FF", "#FF00FA", "16384255"},
        {Notation::Decimal, "$FF", 255, 255, 0, 0, "clRed", "#FF0000", "255"},
        {Notation::Decimal, "16777216", 16777216, 0, 0, 0, "$01000000", "#000000", "16777216"},
        {Notation::Decimal, "-1", -1, 255, 128, 64, "$FFFFFFFF", "#FF8040", "4227327"},
        {Notation::Decimal, "-2147483633", TColor(0x8000000F), 15, 128, 64, "clBtnFace", "#0F8040", "4227087"},
        {Notation::Decimal, "536870911", 0x1FFFFFFF, 255, 255, 255, "clNone", "#FFFFFF", "536870911"},
        {Notation::Decimal, "-2147483648", TColor(0x80000000), 0, 128, 64, "clScrollBar", "#008040", "4227072"},
        {Notation::Decimal, "2147483647", 0x7FFFFFFF, 255, 255, 255, "$7FFFFFFF", "#FFFFFF", "2147483647"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        // Only the source notation is set here; the other fields still hold the previous row's
        // results, and the checks below require all of them to be replaced.
        SetNotation(state, c.from, c.text);
        state.log.clear();
        ConvertFrom(state, c.from);
        // Showing the colour is silent, so the single click comes from the forward pass.
        EXPECT_EQ(std::count(state.log.begin(), state.log.end(), "click"), 1);
        EXPECT_EQ(state.color, c.color);
        EXPECT_EQ(state.red, std::to_string(c.red));
        EXPECT_EQ(state.green, std::to_string(c.green));
        EXPECT_EQ(state.blue, std::to_string(c.blue));
        EXPECT_EQ(state.redSwatch, c.red);
        EXPECT_EQ(state.greenSwatch, c.green);
        EXPECT_EQ(state.blueSwatch, c.blue);
        EXPECT_EQ(state.delphi, c.delphi);
        EXPECT_EQ(state.html, c.html);
        EXPECT_EQ(state.decimal, c.decimal);
    }
}

TEST_F(ConverterTest, BackwardFailureChangesNothingAndPlaysNothing)
{
    // For HTML the message quotes the rearranged text, not what was typed: "#1234 6" has pairs 12,
    // 34 and " 6", which become "$00 63412". Pairs count characters, so a two-byte letter stays in
    // one piece. Decimal accepts no colour names, and 2147483648 is one above the largest value.
    const struct {
        Notation from;
        std::string text;
        std::string quoted;
    } cases[] = {
        {Notation::Html, "#GG0000", "$000000GG"},
        {Notation::Html, "#1234 6", "$00 63412"},
        {Notation::Html, "#0\xC3\xA9" "0000", "$0000000\xC3\xA9"},
        {Notation::Html, "#%s'00", "$000'0%s"},
        {Notation::Delphi, "clRed ", "clRed "},
        {Notation::Delphi, "", ""},
        {Notation::Delphi, "#FF0000", "#FF0000"},
        {Notation::Decimal, "12.5", "12.5"},
        {Notation::Decimal, "2147483648", "2147483648"},
        {Notation::Decimal, "clRed", "clRed"},
        {Notation::Decimal, "100%", "100%"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        SetNotation(state, c.from, c.text);
        state.log.clear();
        const auto before = state.fields();
        EXPECT_THROW_MSG(ConvertFrom(state, c.from), EConvertError, NotAnInteger(c.quoted));
        // The read of the source text must be the only entry, which rules out a click as well as
        // any write, even one that would store the same value.
        EXPECT_EQ(state.log, Log{FieldName(c.from)});
        EXPECT_EQ(state.fields(), before);
    }
}

} // namespace
