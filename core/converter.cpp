// SPDX-License-Identifier: MIT
// The converter procedures. Each reads what it needs before its first write,
// so a refused text leaves the whole state as it was.
#include "converter.h"

#include "numbers.h"

#include <string_view>

namespace huevane {

namespace {

// Length in bytes of the UTF-8 character starting at p. A byte that does not
// start a well-formed sequence counts as one character of its own, so every
// byte of any text belongs to exactly one character.
std::size_t CharacterLength(const unsigned char *p, const unsigned char *end)
{
    const unsigned char lead = *p;
    std::size_t length;
    if (lead < 0x80)
        return 1;
    if (lead >= 0xC2 && lead <= 0xDF)
        length = 2;
    else if (lead >= 0xE0 && lead <= 0xEF)
        length = 3;
    else if (lead >= 0xF0 && lead <= 0xF4)
        length = 4;
    else
        return 1;
    if (static_cast<std::size_t>(end - p) < length)
        return 1;
    for (std::size_t i = 1; i < length; ++i) {
        if ((p[i] & 0xC0) != 0x80)
            return 1;
    }
    // Overlong three- and four-byte forms, surrogates and values past U+10FFFF.
    if ((lead == 0xE0 && p[1] < 0xA0) || (lead == 0xED && p[1] > 0x9F)
        || (lead == 0xF0 && p[1] < 0x90) || (lead == 0xF4 && p[1] > 0x8F))
        return 1;
    return length;
}

// The red, green and blue pieces of an HTML text: characters 2-3, 4-5 and
// 6-7, counted from 1, each cut short where the text ends.
struct HtmlPieces {
    std::string_view red, green, blue;
};

HtmlPieces CutHtmlPieces(std::string_view text)
{
    const auto *begin = reinterpret_cast<const unsigned char *>(text.data());
    const auto *end = begin + text.size();
    // Byte offsets of the starts of characters 1 to 8 (clamped to the end).
    std::size_t starts[8];
    const unsigned char *p = begin;
    for (std::size_t &start : starts) {
        start = static_cast<std::size_t>(p - begin);
        if (p != end)
            p += CharacterLength(p, end);
    }
    const auto piece = [&](int first) { // characters first and first + 1
        return text.substr(starts[first - 1], starts[first + 1] - starts[first - 1]);
    };
    return {piece(2), piece(4), piece(6)};
}

} // namespace

void ShowColor(TConverterState &state, TColor color)
{
    state.SetColor(color);
    const TColor resolved = ResolveColor(color);
    const int red = RedChannel(resolved);
    const int green = GreenChannel(resolved);
    const int blue = BlueChannel(resolved);
    state.SetRedText(FormatDecimal(red));
    state.SetGreenText(FormatDecimal(green));
    state.SetBlueText(FormatDecimal(blue));
    // Each swatch shows its channel value as a shade of red ($000000vv).
    state.SetRedSwatch(red);
    state.SetGreenSwatch(green);
    state.SetBlueSwatch(blue);
}

void ConvertForward(TConverterState &state)
{
    state.PlayClick();
    const std::string redPair = FormatHex(ParseInteger(state.RedText()), 2);
    const std::string greenPair = FormatHex(ParseInteger(state.GreenText()), 2);
    const std::string bluePair = FormatHex(ParseInteger(state.BlueText()), 2);
    const TColor color = state.Color();

    state.SetDelphiText(ColorToText(color));
    std::string html;
    html.reserve(1 + redPair.size() + greenPair.size() + bluePair.size());
    html += '#';
    html += redPair;
    html += greenPair;
    html += bluePair;
    state.SetHtmlText(html);
    state.SetDecimalText(FormatDecimal(ResolveColor(color)));
}

void ConvertFromDelphi(TConverterState &state)
{
    const TColor color = TextToColor(state.DelphiText());
    ShowColor(state, color);
    ConvertForward(state);
}

void ConvertFromHtml(TConverterState &state)
{
    const std::string text = state.HtmlText();
    const HtmlPieces pieces = CutHtmlPieces(text);
    std::string built = "$00";
    built += pieces.blue;
    built += pieces.green;
    built += pieces.red;
    const TColor color = TextToColor(built);
    ShowColor(state, color);
    ConvertForward(state);
}

void ConvertFromDecimal(TConverterState &state)
{
    const std::int32_t number = ParseInteger(state.DecimalText());
    // Reads back as the same 32 bits, whatever the sign or size.
    const TColor color = TextToColor("$00" + FormatHex(number, 6));
    ShowColor(state, color);
    ConvertForward(state);
}

} // namespace huevane
