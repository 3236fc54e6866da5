// SPDX-License-Identifier: MIT
// Integer texts: the accepted and refused forms of ParseInteger, the exact
// error message, and both formatters against the standard conversions.
#include "core_test_support.h"

#include <charconv>
#include <cstdint>
#include <limits>
#include <random>

using namespace huevane;
using huevane::testing::NotAnInteger;

namespace {

TEST(ParseInteger, ReadsEveryAcceptedForm)
{
    // Hexadecimal may start with $, x or 0x in either case and is read as a 32-bit pattern, so
    // $FFFFFFFF is -1 and $80000000 is the minimum. Leading zeros do not count towards the size
    // limit: 0x000000000FFFFFFFF has nine of them and still fits. Leading spaces are skipped in
    // both bases.
    const struct {
        std::string text;
        std::int32_t value;
    } cases[] = {
        {"0", 0},
        {"   42", 42},
        {"+42", 42},
        {"-0", 0},
        {"007", 7},
        {"$ff", 255},
        {"xFF", 255},
        {"XfF", 255},
        {"0XfF", 255},
        {"0x10", 16},
        {"  $1f", 31},
        {"$FFFFFFFF", -1},
        {"$80000000", std::numeric_limits<std::int32_t>::min()},
        {"$7FFFFFFF", std::numeric_limits<std::int32_t>::max()},
        {"$0000000001", 1},
        {"0x000000000FFFFFFFF", -1},
        {"2147483647", std::numeric_limits<std::int32_t>::max()},
        {"-2147483648", std::numeric_limits<std::int32_t>::min()},
        {"+0002147483647", std::numeric_limits<std::int32_t>::max()},
        {"-000000000002147483648", std::numeric_limits<std::int32_t>::min()},
        {"16384255", 16384255},
    };
    // The text is added to the failure message because the loop otherwise would not tell which row
    // failed.
    for (const auto &c : cases)
        EXPECT_EQ(ParseInteger(c.text), c.value) << "text: '" << c.text << "'";
}

TEST(ParseInteger, RefusesWithTheWholeTextQuoted)
{
    // These fall into a few groups: no digits after the sign or prefix, a sign in front of
    // hexadecimal, characters after the number, and values out of range. A tab is not skipped as a
    // space is. $100000000 needs 33 bits, and 2147483648 and -2147483649 each lie one step outside
    // the signed range.
    const std::string refused[] = {
        "",
        "   ",
        "42 ",
        "\t42",
        "4 2",
        "-",
        "+",
        "$",
        "x",
        "0x",
        " 0X",
        "-$10",
        "+0x10",
        "-x1",
        "--1",
        "+-1",
        "$1FFFFFFFF", // nine significant digits
        "$100000000",
        "2147483648",
        "-2147483649",
        "99999999999999999999",
        "1,000",
        "12.5",
        "1e3",
        "$FG",
        "0x1 ",
        "00x10",
        "x-1",
        "٣", // a digit, but not an ASCII one
    };
    // The whole text is expected in the message, including leading and trailing spaces, not just
    // the part that could not be read.
    for (const auto &text : refused)
        EXPECT_THROW_MSG(ParseInteger(text), EConvertError, NotAnInteger(text));
}

TEST(ParseInteger, MessageCopiesAwkwardBytesUnchanged)
{
    using namespace std::string_literals;
    // The messages are spelled out instead of being built by NotAnInteger, so this table also
    // holds if that helper changes. The s suffix keeps zero bytes that a plain C string would end
    // at. "12\0" and "34" are separate literals because \034 in one literal would be read as a
    // single octal escape.
    const struct {
        std::string text;
        std::string message;
    } cases[] = {
        {"", "'' is not a valid integer value"},
        {"  1 2 ", "'  1 2 ' is not a valid integer value"},
        {"100%s%d%n", "'100%s%d%n' is not a valid integer value"},
        {"it's", "'it's' is not a valid integer value"},
        {"''", "'''' is not a valid integer value"},
        {"gr\xC3\xBCn \xFF\x80", "'gr\xC3\xBCn \xFF\x80' is not a valid integer value"},
        {"12\0" "34"s, "'12\0" "34' is not a valid integer value"s},
        {"\0"s, "'\0' is not a valid integer value"s},
    };
    for (const auto &c : cases)
        EXPECT_THROW_MSG(ParseInteger(c.text), EConvertError, c.message);
}

// Calls the raising function directly: "%%" must stay two characters, which it would not if the
// text were used as a format string.
TEST(RaiseConvertError, ThrowsTheOneMessage)
{
    EXPECT_THROW_MSG(RaiseConvertError("%%'x"), EConvertError,
                     "'%%'x' is not a valid integer value");
}

TEST(FormatHex, PadsButNeverCuts)
{
    // The width is a minimum, so 256 at width 2 gives "100", and zero or negative widths add no
    // padding. Negative values are written as their 32-bit pattern, and padding past eight digits
    // uses zeros and not the sign: -2 at width 10 is "00FFFFFFFE".
    const struct {
        std::int32_t value;
        int minDigits;
        std::string text;
    } cases[] = {
        {255, 2, "FF"},
        {256, 2, "100"},
        {-1, 2, "FFFFFFFF"},
        {0, 2, "00"},
        {0, 0, "0"},
        {0, -5, "0"},
        {10, 1, "A"},
        {16384255, 6, "FA00FF"},
        {5, 6, "000005"},
        {16384255, 8, "00FA00FF"},
        {std::numeric_limits<std::int32_t>::min(), 2, "80000000"},
        {-2, 10, "00FFFFFFFE"},
        {0x7ABCDEF0, 1, "7ABCDEF0"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(FormatHex(c.value, c.minDigits), c.text)
            << c.value << " with minimum " << c.minDigits;
}

TEST(FormatDecimal, WritesSignAndDigitsOnly)
{
    // The minimum is the delicate row, because its magnitude 2147483648 does not fit in a signed
    // 32-bit integer and simple negation would overflow.
    const struct {
        std::int32_t value;
        std::string text;
    } cases[] = {
        {-1, "-1"},
        {0, "0"},
        {std::numeric_limits<std::int32_t>::min(), "-2147483648"},
        {std::numeric_limits<std::int32_t>::max(), "2147483647"},
        {16384255, "16384255"},
        {-1000000000, "-1000000000"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(FormatDecimal(c.value), c.text);
}

// Both formatters agree with the standard conversions, and ParseInteger reads
// their output (and prefixed hexadecimal) back to the same bits.
TEST(IntegerTexts, AgreeWithStandardConversionsAndRoundTrip)
{
    // A fixed seed makes the engine produce the same sequence on every run, so a failure can be
    // repeated.
    std::mt19937 random(20240611);
    std::uniform_int_distribution<std::int32_t> any(std::numeric_limits<std::int32_t>::min(),
                                                    std::numeric_limits<std::int32_t>::max());
    // Edge values come first: places where the number of decimal or hexadecimal digits changes,
    // such as 99 to 100 and 0x0FFFFFFF to 0x10000000, and both ends of the range.
    std::vector<std::int32_t> values = {0,       1,        -1,         9,          10,
                                        99,      100,      -10,        255,        256,
                                        0xFFFF,  0x10000,  0x0FFFFFFF, 0x10000000, 999999999,
                                        1000000000, -999999999, std::numeric_limits<std::int32_t>::min(),
                                        std::numeric_limits<std::int32_t>::max()};
    for (int i = 0; i < 20000; ++i)
        values.push_back(any(random));

    for (const std::int32_t v : values) {
        // The longest result is "-2147483648" with 11 characters, so 16 are enough. to_chars
        // writes no terminating zero, which is why the strings are built from the start and end
        // pointers.
        char buffer[16];
        auto end = std::to_chars(buffer, buffer + sizeof buffer, v).ptr;
        const std::string decimal = FormatDecimal(v);
        ASSERT_EQ(decimal, std::string(buffer, end));

        // Without the cast to unsigned, to_chars would write -1 as "-1" instead of "ffffffff".
        end = std::to_chars(buffer, buffer + sizeof buffer, static_cast<std::uint32_t>(v), 16).ptr;
        std::string hex(buffer, end);
        // to_chars writes lower-case letters, while FormatHex writes capitals. Digits sort below
        // 'a' in ASCII and are left alone.
        for (char &ch : hex)
            ch = static_cast<char>(ch >= 'a' ? ch - 'a' + 'A' : ch);
        ASSERT_EQ(FormatHex(v, 1), hex);

        // ASSERT ends the test at the first mismatch, so one fault does not produce thousands of
        // reports.
        ASSERT_EQ(ParseInteger(decimal), v);
        // Appended, not "$" + text: GCC 12 takes the latter for an overlapping copy (-Wrestrict).
        ASSERT_EQ(ParseInteger(std::string("$").append(FormatHex(v, 8))), v);
        // The $ form above is padded to eight digits and this one is as short as possible, so 255
        // is read back from both $000000FF and 0xFF.
        ASSERT_EQ(ParseInteger(std::string("0x").append(FormatHex(v, 1))), v);
    }
}

} // namespace
