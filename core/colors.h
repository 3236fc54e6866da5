// SPDX-License-Identifier: MIT
// The colour value, its channels, the system colour lookup and the table of
// colour names.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace huevane {

// $00BBGGRR for a plain colour; negative for a system colour (low byte = index).
using TColor = std::int32_t;

struct NamedColor {
    std::string_view name;
    TColor value;
};

// The 52 names in their fixed scanning order.
extern const std::array<NamedColor, 52> NamedColorTable;

// Maps a system colour index (0-255) to a plain colour ($00BBGGRR).
using SystemColorLookup = std::function<TColor(int index)>;

// Installs the lookup ResolveColor asks; an empty function restores the
// built-in classic scheme (StandardSystemColor).
void SetSystemColorLookup(SystemColorLookup lookup);

// Classic standard desktop scheme for indexes 0-30, black for the rest.
TColor StandardSystemColor(int index);

// System colours become the plain colour the lookup reports; everything else
// is returned unchanged, high byte included.
TColor ResolveColor(TColor color);

int RedChannel(TColor color);
int GreenChannel(TColor color);
int BlueChannel(TColor color);

// Exact 32-bit match, first entry in table order.
std::optional<std::string_view> LookupColorName(TColor color);

// Same length, ASCII letters compared without regard to case, nothing trimmed.
std::optional<TColor> LookupNamedColor(std::string_view text);

// A table name, or "$" and eight upper-case hexadecimal digits.
std::string ColorToText(TColor color);

// A table name in any letter case, or any ParseInteger text.
TColor TextToColor(std::string_view text);

} // namespace huevane
