// SPDX-License-Identifier: MIT
// The converter: the visible state it works on and the five procedures that
// show a colour, write its three notations and read each notation back.
#pragma once

#include "colors.h"

#include <string>

namespace huevane {

// The converter's state lives elsewhere (in the main window's controls); this
// interface reads and writes it in place, so there is no second copy.
class TConverterState {
public:
    virtual ~TConverterState() = default;

    virtual TColor Color() const = 0;
    virtual void SetColor(TColor color) = 0;

    virtual std::string RedText() const = 0;
    virtual void SetRedText(const std::string &text) = 0;
    virtual std::string GreenText() const = 0;
    virtual void SetGreenText(const std::string &text) = 0;
    virtual std::string BlueText() const = 0;
    virtual void SetBlueText(const std::string &text) = 0;

    virtual TColor RedSwatch() const = 0;
    virtual void SetRedSwatch(TColor color) = 0;
    virtual TColor GreenSwatch() const = 0;
    virtual void SetGreenSwatch(TColor color) = 0;
    virtual TColor BlueSwatch() const = 0;
    virtual void SetBlueSwatch(TColor color) = 0;

    virtual std::string DelphiText() const = 0;
    virtual void SetDelphiText(const std::string &text) = 0;
    virtual std::string HtmlText() const = 0;
    virtual void SetHtmlText(const std::string &text) = 0;
    virtual std::string DecimalText() const = 0;
    virtual void SetDecimalText(const std::string &text) = 0;

    // Plays the click sound; returns when it has ended.
    virtual void PlayClick() = 0;
};

// Sets the colour, the channel texts and the channel swatches. Cannot fail.
void ShowColor(TConverterState &state, TColor color);

// Click, then writes the Delphi, HTML and Decimal texts. Reads all three
// channel texts before the first write.
void ConvertForward(TConverterState &state);

// Each reads its notation, then ShowColor and ConvertForward. A failure
// changes nothing and plays nothing.
void ConvertFromDelphi(TConverterState &state);
void ConvertFromHtml(TConverterState &state);
void ConvertFromDecimal(TConverterState &state);

} // namespace huevane
