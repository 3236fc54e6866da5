// SPDX-License-Identifier: MIT
// libFuzzer target for the colour core's readers. Every input goes through
// ParseInteger, TextToColor and the three backward conversions, and each
// result is checked against a slow reference reading written here from the
// rules alone: split the text into its parts, count significant digits, then
// do the arithmetic in 64 bits.
#include "core/colorcore.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

using namespace huevane;

namespace {

// Prints the input as hex bytes because it may hold NULs or control characters, then aborts, which
// libFuzzer reports as a crash and saves the input for.
[[noreturn]] void Fail(const char *what, std::string_view input)
{
    std::fprintf(stderr, "mismatch in %s for input of %zu bytes:", what, input.size());
    for (unsigned char c : input)
        std::fprintf(stderr, " %02X", c);
    std::fprintf(stderr, "\n");
    std::abort();
}

void Check(bool ok, const char *what, std::string_view input)
{
    if (!ok)
        Fail(what, input);
}

// ---- Reference readings ----------------------------------------------------

bool IsDecimalDigit(char c) { return c >= '0' && c <= '9'; }

// Searches both digit tables instead of folding case by bits as HexValue does, so the two readings
// share no arithmetic. Returns -1 for any other byte.
int HexDigitValue(char c)
{
    const std::string_view digits = "0123456789abcdef";
    const std::string_view upper = "0123456789ABCDEF";
    for (int i = 0; i < 16; ++i) {
        if (c == digits[std::size_t(i)] || c == upper[std::size_t(i)])
            return i;
    }
    return -1;
}

// Returns nullopt exactly where ParseInteger is expected to throw. The prefix is settled first,
// then every remaining character must be a digit of the chosen base, so trailing blanks are
// refused while leading ones are skipped.
std::optional<std::int32_t> ReferenceParse(std::string_view text)
{
    std::size_t i = 0;
    while (i < text.size() && text[i] == ' ')
        ++i;
    std::string_view rest = text.substr(i);
    if (rest.empty())
        return std::nullopt;

    bool hex = false;
    bool negative = false;
    std::string_view digits;
    if (rest[0] == '-' || rest[0] == '+') {
        // A sign commits the text to decimal: "-$10" leaves "$10" as the digits, and "$" then
        // fails the digit test.
        negative = rest[0] == '-';
        digits = rest.substr(1);
    } else if (rest[0] == '$' || rest[0] == 'x' || rest[0] == 'X') {
        hex = true;
        digits = rest.substr(1);
    } else if (rest.size() >= 2 && rest[0] == '0' && (rest[1] == 'x' || rest[1] == 'X')) {
        hex = true;
        digits = rest.substr(2);
    } else {
        digits = rest;
    }
    // Catches a prefix with nothing after it, such as "-", "$" or "0x". A lone "0" came through
    // the last branch and still has its digit.
    if (digits.empty())
        return std::nullopt;
    for (char c : digits) {
        if (hex ? HexDigitValue(c) < 0 : !IsDecimalDigit(c))
            return std::nullopt;
    }
    // Leading zeros do not count towards the size limits, so "$0000000012" is accepted and gives
    // 18. A text of zeros leaves nothing significant, and the loops below then yield 0.
    std::size_t firstSignificant = 0;
    while (firstSignificant < digits.size() && digits[firstSignificant] == '0')
        ++firstSignificant;
    const std::string_view significant = digits.substr(firstSignificant);

    if (hex) {
        // Eight significant digits fill 32 bits exactly. "$FFFFFFFF" is accepted and comes back as
        // -1 through the unsigned cast, while "$100000000" is refused.
        if (significant.size() > 8)
            return std::nullopt;
        std::uint64_t value = 0;
        for (char c : significant)
            value = value * 16 + std::uint64_t(HexDigitValue(c));
        return std::int32_t(std::uint32_t(value));
    }
    // Ten digits reach at most 9999999999, which fits easily in 64 bits, so the exact range test
    // can wait until the value is complete.
    if (significant.size() > 10)
        return std::nullopt;
    std::int64_t value = 0;
    for (char c : significant)
        value = value * 10 + (c - '0');
    // The sign is applied before the range test so that "-2147483648" passes while "2147483648" is
    // refused.
    if (negative)
        value = -value;
    if (value < -2147483648LL || value > 2147483647LL)
        return std::nullopt;
    return std::int32_t(value);
}

char AsciiLower(char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; }

// Walks the shared NamedColorTable, so the comparison tests the matching rule and not the entries.
// The sizes must be equal before the loop, which indexes both texts with the same i.
std::optional<TColor> ReferenceName(std::string_view text)
{
    for (const NamedColor &entry : NamedColorTable) {
        if (entry.name.size() != text.size())
            continue;
        bool same = true;
        for (std::size_t i = 0; i < text.size() && same; ++i)
            same = AsciiLower(entry.name[i]) == AsciiLower(text[i]);
        if (same)
            return entry.value;
    }
    return std::nullopt;
}

// Names are tried before numbers, and a text that is neither gives nullopt.
std::optional<TColor> ReferenceTextToColor(std::string_view text)
{
    if (auto named = ReferenceName(text))
        return named;
    return ReferenceParse(text);
}

// The first entry with the value wins, so table order decides between names that share a colour.
// Without a name, the 32 bits are printed unsigned: -1 becomes "$FFFFFFFF".
std::string ReferenceColorToText(TColor color)
{
    for (const NamedColor &entry : NamedColorTable) {
        if (entry.value == color)
            return std::string(entry.name);
    }
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "$%08X", unsigned(std::uint32_t(color)));
    return buffer;
}

// Splits UTF-8 into characters by decoding: the longest prefix that decodes to
// a valid, shortest-form scalar value is one character, else one byte is.
std::vector<std::string_view> ReferenceCharacters(std::string_view text)
{
    std::vector<std::string_view> characters;
    std::size_t i = 0;
    while (i < text.size()) {
        // Stays 1 unless a longer sequence passes every test below, so a stray or malformed byte
        // stands alone and the outer loop moves forward each time.
        std::size_t taken = 1;
        for (std::size_t length = 4; length >= 2; --length) {
            if (i + length > text.size())
                continue;
            const auto lead = static_cast<unsigned char>(text[i]);
            const unsigned leadMask = length == 2 ? 0xE0 : length == 3 ? 0xF0 : 0xF8;
            const unsigned leadBits = length == 2 ? 0xC0 : length == 3 ? 0xE0 : 0xF0;
            if ((lead & leadMask) != leadBits)
                continue;
            // Keeps the payload bits of the lead byte: the mask is 0x1F for two bytes, 0x0F for
            // three and 0x07 for four.
            std::uint32_t scalar = lead & (0x7Fu >> length);
            bool ok = true;
            for (std::size_t k = 1; k < length; ++k) {
                const auto next = static_cast<unsigned char>(text[i + k]);
                ok = ok && (next & 0xC0) == 0x80;
                scalar = scalar << 6 | (next & 0x3Fu);
            }
            // Rejects overlong forms by value: C0 80 decodes to 0, below 0x80, so C0 counts as a
            // character of its own. CharacterLength reaches the same result from ranges of the
            // first two bytes.
            const std::uint32_t smallest = length == 2 ? 0x80 : length == 3 ? 0x800 : 0x10000;
            ok = ok && scalar >= smallest && scalar <= 0x10FFFF
                 && !(scalar >= 0xD800 && scalar <= 0xDFFF);
            if (ok) {
                taken = length;
                break;
            }
        }
        characters.push_back(text.substr(i, taken));
        i += taken;
    }
    return characters;
}

// Rebuilds the text ConvertFromHtml passes to TextToColor, which is also the text its error
// quotes. Character 1 is ignored whatever it is, and positions past the end add nothing: "#FF00FA"
// gives "$00FA00FF", and "#FF" gives "$00FF".
std::string HtmlBuiltText(std::string_view html)
{
    const auto characters = ReferenceCharacters(html);
    const auto at = [&](std::size_t position) { // counted from 1
        return position <= characters.size() ? std::string(characters[position - 1])
                                             : std::string();
    };
    return "$00" + at(6) + at(7) + at(4) + at(5) + at(2) + at(3);
}

// ---- A plain in-memory state -----------------------------------------------

struct MemoryState : TConverterState {
    // The starting fields describe one colour: 16384255 is $00FA00FF, that is red 255, green 0 and
    // blue 250. A conversion under test overwrites one notation and leaves the others at these
    // values.
    TColor color = 16384255;
    std::string red = "255", green = "0", blue = "250";
    TColor redSwatch = 255, greenSwatch = 0, blueSwatch = 250;
    std::string delphi = "$00FA00FF", html = "#FF00FA", decimal = "16384255";
    int clicks = 0;

    TColor Color() const override { return color; }
    void SetColor(TColor c) override { color = c; }
    std::string RedText() const override { return red; }
    void SetRedText(const std::string &t) override { red = t; }
    std::string GreenText() const override { return green; }
    void SetGreenText(const std::string &t) override { green = t; }
    std::string BlueText() const override { return blue; }
    void SetBlueText(const std::string &t) override { blue = t; }
    TColor RedSwatch() const override { return redSwatch; }
    void SetRedSwatch(TColor c) override { redSwatch = c; }
    TColor GreenSwatch() const override { return greenSwatch; }
    void SetGreenSwatch(TColor c) override { greenSwatch = c; }
    TColor BlueSwatch() const override { return blueSwatch; }
    void SetBlueSwatch(TColor c) override { blueSwatch = c; }
    std::string DelphiText() const override { return delphi; }
    void SetDelphiText(const std::string &t) override { delphi = t; }
    std::string HtmlText() const override { return html; }
    void SetHtmlText(const std::string &t) override { html = t; }
    std::string DecimalText() const override { return decimal; }
    void SetDecimalText(const std::string &t) override { decimal = t; }
    void PlayClick() override { ++clicks; }

    // Leaves clicks out, so a caller that also needs silence has to test the counter itself.
    bool SameFields(const MemoryState &o) const
    {
        return color == o.color && red == o.red && green == o.green && blue == o.blue
               && redSwatch == o.redSwatch && greenSwatch == o.greenSwatch
               && blueSwatch == o.blueSwatch && delphi == o.delphi && html == o.html
               && decimal == o.decimal;
    }
};

std::string Message(std::string_view quoted)
{
    return "'" + std::string(quoted) + "' is not a valid integer value";
}

std::string Hex2(int value)
{
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%02X", unsigned(value));
    return buffer;
}

// Every colour the reference finds: one click, channels and notations agree.
void CheckShown(const MemoryState &state, TColor expected, std::string_view input, const char *what)
{
    // The stored colour must be the unresolved one, system colours included. The channels below
    // come from the resolved value, cut out here by shifts: $00FA00FF gives r 255, g 0 and b 250.
    Check(state.color == expected, what, input);
    const std::uint32_t resolved = std::uint32_t(ResolveColor(expected));
    const int r = int(resolved & 0xFF), g = int(resolved >> 8 & 0xFF), b = int(resolved >> 16 & 0xFF);
    Check(state.red == std::to_string(r) && state.green == std::to_string(g)
              && state.blue == std::to_string(b), what, input);
    Check(state.redSwatch == r && state.greenSwatch == g && state.blueSwatch == b, what, input);
    // The Delphi text names the colour as stored, whereas the HTML and decimal texts describe the
    // resolved colour. For a system colour these therefore differ.
    Check(state.delphi == ReferenceColorToText(expected), what, input);
    Check(state.html == "#" + Hex2(r) + Hex2(g) + Hex2(b), what, input);
    Check(state.decimal == std::to_string(std::int32_t(resolved)), what, input);
    // ShowColor plays nothing and ConvertForward plays once, so any other count means a step was
    // skipped or repeated.
    Check(state.clicks == 1, what, input);
}

// Runs one backward conversion on a fresh state whose chosen field holds the input. The caller
// passes the expected colour, or nullopt for a refusal, and the text the error must quote, which
// for HTML differs from the input.
template <typename Convert>
void CheckBackward(std::string_view input, std::string MemoryState::*field, Convert convert,
                   const std::optional<TColor> &expected, const std::string &quoted,
                   const char *what)
{
    MemoryState state;
    state.*field = std::string(input);
    // Taken after the input is stored, so a refused conversion must leave that text in place as
    // well as the other fields.
    const MemoryState before = state;
    try {
        convert(state);
    } catch (const EConvertError &error) {
        Check(!expected.has_value(), what, input);
        Check(error.message() == Message(quoted), what, input);
        Check(state.SameFields(before) && state.clicks == 0, what, input);
        return;
    }
    // Reached only when the conversion returned normally, so an empty expectation here means a
    // text was accepted that should have been refused.
    Check(expected.has_value(), what, input);
    CheckShown(state, *expected, input, what);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::string_view input(reinterpret_cast<const char *>(data), size);

    const std::optional<std::int32_t> parsed = ReferenceParse(input);
    try {
        const std::int32_t value = ParseInteger(input);
        // An empty optional equals no value, so this one comparison catches both a wrong number
        // and a text that should have been refused.
        Check(parsed == value, "ParseInteger value", input);
    } catch (const EConvertError &error) {
        Check(!parsed, "ParseInteger refusal", input);
        Check(error.message() == Message(input), "ParseInteger message", input);
    }

    const std::optional<TColor> color = ReferenceTextToColor(input);
    Check(LookupNamedColor(input) == ReferenceName(input), "LookupNamedColor", input);
    try {
        Check(color == TextToColor(input), "TextToColor value", input);
    } catch (const EConvertError &error) {
        Check(!color, "TextToColor refusal", input);
        Check(error.message() == Message(input), "TextToColor message", input);
    }

    CheckBackward(input, &MemoryState::delphi, [](MemoryState &s) { ConvertFromDelphi(s); },
                  color, std::string(input), "ConvertFromDelphi");
    // The expected value is the plain integer reading of the built text. For "#GG" the refusal
    // must quote "$00GG", not the input.
    const std::string built = HtmlBuiltText(input);
    CheckBackward(input, &MemoryState::html, [](MemoryState &s) { ConvertFromHtml(s); },
                  ReferenceParse(built), built, "ConvertFromHtml");
    // The decimal field takes no colour names, hence the integer reading. "-1" travels through
    // "$00FFFFFFFF" and returns as -1, because the leading zeros do not count as significant.
    CheckBackward(input, &MemoryState::decimal, [](MemoryState &s) { ConvertFromDecimal(s); },
                  parsed, std::string(input), "ConvertFromDecimal");

    // The formatters on the input's first four bytes, against printf.
    if (size >= 4) {
        // The first byte becomes the highest, so an input starting with 80 or above exercises
        // negative values.
        std::uint32_t bits = 0;
        for (int i = 0; i < 4; ++i)
            bits = bits << 8 | data[i];
        const auto value = std::int32_t(bits);
        char buffer[32];
        std::snprintf(buffer, sizeof buffer, "%d", int(value));
        Check(FormatDecimal(value) == buffer, "FormatDecimal", input);
        // Widths run from 0 to 11, covering both no padding and padding beyond the eight digits a
        // 32-bit value can need. At width 0 both sides still print one digit for zero.
        const int minDigits = size > 4 ? data[4] % 12 : 2;
        std::snprintf(buffer, sizeof buffer, "%0*X", minDigits, unsigned(bits));
        Check(FormatHex(value, minDigits) == buffer, "FormatHex", input);
        Check(ColorToText(value) == ReferenceColorToText(value), "ColorToText", input);
    }
    return 0;
}
