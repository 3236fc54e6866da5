// SPDX-License-Identifier: MIT
// Integer texts: the only way the system writes or reads an integer as text.
// ASCII digits only, locale-independent, signed 32-bit.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace huevane {

// Decimal text: "-" for negatives, no leading zeros, no plus sign.
std::string FormatDecimal(std::int32_t value);

// Upper-case hexadecimal of the 32 bits read unsigned, no prefix, padded with
// zeros to at least minDigits (and at least one digit). Never truncates.
std::string FormatHex(std::int32_t value, int minDigits);

// Reads blanks (code 32 only), then a signed decimal number or a hexadecimal
// number after "$", "x", "X", "0x" or "0X", up to the end of the text.
// Throws EConvertError "'<text>' is not a valid integer value" otherwise.
std::int32_t ParseInteger(std::string_view text);

// Throws the one conversion error, quoting text exactly as given.
[[noreturn]] void RaiseConvertError(std::string_view text);

} // namespace huevane
