// SPDX-License-Identifier: MIT
// Integer texts: hand-written loops over ASCII, no locale, no streams, and no
// exception unless the text is refused.
#include "numbers.h"

#include "errors.h"

#include <array>
#include <cstddef>

namespace huevane {

namespace {

constexpr char kHexDigits[] = "0123456789ABCDEF";

// "00" to "99", so the decimal loop emits two digits per division.
constexpr auto kDigitPairs = [] {
    std::array<char, 200> pairs{};
    for (int i = 0; i < 100; ++i) {
        pairs[std::size_t(2 * i)] = char('0' + i / 10);
        pairs[std::size_t(2 * i + 1)] = char('0' + i % 10);
    }
    return pairs;
}();

constexpr std::string_view kMessageTail = "' is not a valid integer value";

// Value of a hexadecimal digit, or 16 for any other byte.
constexpr unsigned HexValue(unsigned char c)
{
    const unsigned digit = unsigned(c) - '0';
    if (digit < 10)
        return digit;
    const unsigned letter = (unsigned(c) | 0x20u) - 'a'; // folds A-F onto a-f
    if (letter < 6)
        return letter + 10;
    return 16;
}

} // namespace

void RaiseConvertError(std::string_view text)
{
    // Concatenation, never a format string: the text may hold '%', quotes,
    // NULs or any other byte and is copied unchanged.
    std::string message;
    message.reserve(text.size() + 1 + kMessageTail.size());
    message += '\'';
    message.append(text.data(), text.size());
    message.append(kMessageTail.data(), kMessageTail.size());
    throw EConvertError(std::move(message));
}

std::string FormatDecimal(std::int32_t value)
{
    char buffer[11]; // "-2147483648"
    char *end = buffer + sizeof buffer;
    char *p = end;
    // Work on the magnitude as unsigned so INT32_MIN needs no special case.
    std::uint32_t magnitude = value < 0 ? 0u - static_cast<std::uint32_t>(value)
                                        : static_cast<std::uint32_t>(value);
    while (magnitude >= 100) {
        const std::uint32_t pair = magnitude % 100 * 2;
        magnitude /= 100;
        *--p = kDigitPairs[pair + 1];
        *--p = kDigitPairs[pair];
    }
    if (magnitude >= 10) {
        *--p = kDigitPairs[magnitude * 2 + 1];
        *--p = kDigitPairs[magnitude * 2];
    } else {
        *--p = static_cast<char>('0' + magnitude);
    }
    if (value < 0)
        *--p = '-';
    return std::string(p, end);
}

std::string FormatHex(std::int32_t value, int minDigits)
{
    std::uint32_t bits = static_cast<std::uint32_t>(value);
    char buffer[8];
    char *end = buffer + sizeof buffer;
    char *p = end;
    do {
        *--p = kHexDigits[bits & 0xFu];
        bits >>= 4;
    } while (bits != 0);
    const std::size_t digits = static_cast<std::size_t>(end - p);
    const std::size_t wanted = minDigits > 0 ? static_cast<std::size_t>(minDigits) : 1;
    if (digits >= wanted)
        return std::string(p, end);
    std::string text(wanted, '0');
    text.replace(wanted - digits, digits, p, digits);
    return text;
}

std::int32_t ParseInteger(std::string_view text)
{
    const char *p = text.data();
    const char *const end = p + text.size();

    while (p != end && *p == ' ')
        ++p;
    if (p == end)
        RaiseConvertError(text);

    bool hex = false;
    bool negative = false;
    switch (*p) {
    case '-':
        negative = true;
        [[fallthrough]];
    case '+':
        ++p;
        break;
    case '$':
    case 'x':
    case 'X':
        hex = true;
        ++p;
        break;
    case '0':
        if (end - p >= 2 && (p[1] == 'x' || p[1] == 'X')) {
            hex = true;
            p += 2;
        }
        break;
    default:
        break;
    }
    if (p == end)
        RaiseConvertError(text);

    if (hex) {
        std::uint32_t value = 0;
        for (; p != end; ++p) {
            const unsigned digit = HexValue(static_cast<unsigned char>(*p));
            // A ninth significant digit would push bits out of the top.
            if (digit > 15 || value > 0x0FFFFFFFu)
                RaiseConvertError(text);
            value = value << 4 | digit;
        }
        return static_cast<std::int32_t>(value);
    }

    // The magnitude may reach 2^31 for a negative number only.
    const std::uint32_t limit = negative ? 0x80000000u : 0x7FFFFFFFu;
    std::uint32_t value = 0;
    for (; p != end; ++p) {
        const unsigned digit = static_cast<unsigned char>(*p) - unsigned('0');
        if (digit > 9)
            RaiseConvertError(text);
        // value * 10 + digit <= limit, without overflowing 32 bits
        if (value > (limit - digit) / 10)
            RaiseConvertError(text);
        value = value * 10 + digit;
    }
    return negative ? static_cast<std::int32_t>(0u - value) : static_cast<std::int32_t>(value);
}

} // namespace huevane
