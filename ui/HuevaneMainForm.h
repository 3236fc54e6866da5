// SPDX-License-Identifier: MIT
// The main window's form description, read by the window when it builds
// itself. Every control with its field, parent, place, size, text, font and
// hint; then the property values that differ from the controls' own defaults;
// then the Tab chain and the handlers.
#pragma once

#include "ui/HuevaneMain.h"
#include "ui/HuevaneMainControls.h"
#include "ui/flat/flat.h"

#include <QWidget>

#include <type_traits>

namespace mainform {

using huevane::TColor;

// A kind fixes how the text column is read: a caption for the title bar, buttons, labels and
// colour panel, the content for an edit. Swatch rows leave it empty.
enum class Kind { Titlebar, GlyphButton, Button, Panel, Label, ColorPanel, Edit, Swatch };
// Chosen per row. Bold marks the channel labels, the arrow buttons and the title, and Glyph the
// two title bar buttons.
enum class FontStyle { Regular, Bold, Glyph };
// An enum instead of a bool, so a table row reads Yes or No next to its hint text.
enum class HintShown { No, Yes };

// Being inline, the constant can be included by several source files and still be one object. The
// high bit marks a system colour, which has to be resolved before its bytes can be read as red,
// green and blue.
inline constexpr TColor clWindowText = static_cast<TColor>(0x80000008u);
// The byte order is blue, green, red from high to low, so this value is pure red and 0xFF0000 is
// pure blue.
inline constexpr TColor clRed = 0x0000FF;
inline constexpr TColor clGreen = 0x008000;
inline constexpr TColor clBlue = 0xFF0000;
inline constexpr TColor clWhite = 0xFFFFFF;
inline constexpr TColor clBlack = 0x000000;

// Stores the control built for a row in the form's field of that name.
using FieldBinder = void (*)(TfrmHuevaneMain &form, QWidget *control);

// Takes the member pointer as a template argument, so every instantiation has the same signature
// and fits the FieldBinder column. It writes through the form passed in and holds no state of its
// own.
template <auto Field> void bindField(TfrmHuevaneMain &form, QWidget *control)
{
    using T = std::remove_pointer_t<std::remove_reference_t<decltype(form.*Field)>>;
    // A null control, or one of another class than the field's, leaves the field null; the message
    // names the control, or "(none)" if there was none.
    form.*Field = qobject_cast<T *>(control);
    Q_ASSERT_X(form.*Field, "TfrmHuevaneMain", control ? qPrintable(control->objectName()) : "(none)");
}

// A row's first two columns: the control's object name and its field.
#define FIELD(name) #name, &bindField<&TfrmHuevaneMain::name>

// Holds nothing but literals, enums and pointers, so the whole table can be constexpr and needs no
// code at startup. The strings are literals and are not owned by the row.
struct ControlDescription {
    const char *name;
    // Comes from the FIELD macro together with the name, so the object name and the field cannot
    // drift apart.
    FieldBinder bind;
    Kind kind;
    // The text must equal the name column of an earlier row.
    const char *parent; // null: the window
    // Positions count from the parent's corner: pnlColor at 120, 8 inside FlatPanel1 at 8, 24 lies
    // at 128, 32 in the window.
    int left, top, width, height;
    // In button texts "&" marks the mnemonic letter, as in "&About".
    const char *text;
    FontStyle font;
    TColor fontColor;
    const char *hint; // null: none
    HintShown hintShown;
    // Needed where the text means little when read aloud, such as ">>>", "<<<" or a glyph, and
    // where there is no text, as for panels and swatches.
    const char *accessibleName; // null: the control's own text
};

// The layout has to fit the window's client area of 507 by 175: the title bar spans the full
// width, FlatPanel2 ends at 320 + 177 = 497 and BtnAbout at 144 + 25 = 169. Both panels place
// their rows 24 pixels apart, at 8, 32 and 56, with label tops 3 pixels lower. A new row needs a
// field of the same name in TfrmHuevaneMain.
inline constexpr ControlDescription Controls[] = {
    {FIELD(FlatTitlebar1), Kind::Titlebar, nullptr, 0, 0, 507, 19, "OrvikHuevane", FontStyle::Bold, clWindowText,
     "OrvikHuevane", HintShown::No, "OrvikHuevane"},
    {FIELD(SysMinBtn), Kind::GlyphButton, "FlatTitlebar1", 472, 1, 17, 17, "0", FontStyle::Glyph, clWhite,
     "Minimize", HintShown::Yes, "Minimize"},
    {FIELD(SysCloseBtn), Kind::GlyphButton, "FlatTitlebar1", 489, 1, 17, 17, "r", FontStyle::Glyph, clWhite,
     "Close", HintShown::Yes, "Close"},
    {FIELD(FlatPanel1), Kind::Panel, nullptr, 8, 24, 209, 81, "", FontStyle::Regular, clWindowText, nullptr,
     HintShown::No, "Colour"},
    {FIELD(lbRedT), Kind::Label, "FlatPanel1", 18, 11, 28, 13, "Red:", FontStyle::Bold, clRed, nullptr,
     HintShown::No, nullptr},
    {FIELD(lbGreenT), Kind::Label, "FlatPanel1", 8, 35, 39, 13, "Green:", FontStyle::Bold, clGreen, nullptr,
     HintShown::No, nullptr},
    {FIELD(lbBlueT), Kind::Label, "FlatPanel1", 17, 59, 30, 13, "Blue:", FontStyle::Bold, clBlue, nullptr,
     HintShown::No, nullptr},
    {FIELD(lbRed), Kind::Label, "FlatPanel1", 50, 11, 22, 13, "255", FontStyle::Bold, clRed, nullptr, HintShown::No,
     nullptr},
    {FIELD(lbGreen), Kind::Label, "FlatPanel1", 50, 35, 8, 13, "0", FontStyle::Bold, clGreen, nullptr, HintShown::No,
     nullptr},
    {FIELD(lbBlue), Kind::Label, "FlatPanel1", 50, 59, 22, 13, "250", FontStyle::Bold, clBlue, nullptr,
     HintShown::No, nullptr},
    {FIELD(pnlColor), Kind::ColorPanel, "FlatPanel1", 120, 8, 81, 67, "Chose Color", FontStyle::Regular,
     clWindowText, "Browse For Colors", HintShown::Yes, "Colour panel"},
    {FIELD(edRed), Kind::Swatch, "FlatPanel1", 81, 8, 30, 19, "", FontStyle::Bold, clWhite, nullptr, HintShown::No,
     "Red swatch"},
    {FIELD(edGreen), Kind::Swatch, "FlatPanel1", 81, 32, 30, 19, "", FontStyle::Bold, clWhite, nullptr,
     HintShown::No, "Green swatch"},
    {FIELD(edBlue), Kind::Swatch, "FlatPanel1", 81, 56, 30, 19, "", FontStyle::Bold, clWhite, nullptr,
     HintShown::No, "Blue swatch"},
    {FIELD(lbConvert), Kind::Label, nullptr, 248, 32, 37, 13, "Convert", FontStyle::Regular, clWindowText, nullptr,
     HintShown::No, nullptr},
    {FIELD(btnConvert), Kind::Button, nullptr, 232, 48, 75, 25, ">>>", FontStyle::Bold, clWindowText,
     "Convert RGB to Delphi, HTML and Decimal value.", HintShown::Yes, "Convert RGB to Delphi, HTML and Decimal"},
    {FIELD(FlatPanel2), Kind::Panel, nullptr, 320, 24, 177, 81, "", FontStyle::Regular, clWindowText, nullptr,
     HintShown::No, "Notations"},
    {FIELD(btnConvertDelphi), Kind::Button, "FlatPanel2", 4, 8, 33, 19, "<<<", FontStyle::Bold, clWindowText,
     "Convert selected Delphi Value to RGB", HintShown::Yes, "Convert Delphi to RGB"},
    {FIELD(edDelphi), Kind::Edit, "FlatPanel2", 40, 8, 89, 19, "$00FA00FF", FontStyle::Regular, clWindowText,
     nullptr, HintShown::No, "Delphi"},
    {FIELD(lbDelphi), Kind::Label, "FlatPanel2", 132, 11, 30, 13, "Delphi", FontStyle::Regular, clWindowText,
     nullptr, HintShown::No, nullptr},
    {FIELD(btnConvertHtml), Kind::Button, "FlatPanel2", 4, 32, 33, 19, "<<<", FontStyle::Bold, clWindowText,
     "Convert selected HTML Value to RGB", HintShown::Yes, "Convert HTML to RGB"},
    {FIELD(edHtml), Kind::Edit, "FlatPanel2", 40, 32, 89, 19, "#FF00FA", FontStyle::Regular, clWindowText,
     "Convert selected HTML Value to RGB", HintShown::No, "HTML"},
    {FIELD(lbHtml), Kind::Label, "FlatPanel2", 132, 35, 30, 13, "HTML", FontStyle::Regular, clWindowText, nullptr,
     HintShown::No, nullptr},
    {FIELD(btnConvertDecimal), Kind::Button, "FlatPanel2", 4, 56, 33, 19, "<<<", FontStyle::Bold, clWindowText,
     "Convert selected Decimal Value to RGB", HintShown::Yes, "Convert Decimal to RGB"},
    {FIELD(edDecimal), Kind::Edit, "FlatPanel2", 40, 56, 89, 19, "16384255", FontStyle::Regular, clWindowText,
     nullptr, HintShown::No, "Decimal"},
    {FIELD(lbDecimal), Kind::Label, "FlatPanel2", 132, 59, 38, 13, "Decimal", FontStyle::Regular, clWindowText,
     nullptr, HintShown::No, nullptr},
    {FIELD(BtnClose), Kind::Button, nullptr, 416, 112, 75, 25, "&Close", FontStyle::Regular, clWindowText,
     "Exit the application", HintShown::Yes, nullptr},
    {FIELD(BtnAbout), Kind::Button, nullptr, 416, 144, 75, 25, "&About", FontStyle::Regular, clWindowText,
     "About the OrvikHuevane", HintShown::Yes, nullptr},
};

// One property write: the control's object name, a property it declares, and the value.
struct PropertyValue {
    const char *control;
    const char *property;
    // A plain int for every property, so a colour and the switch ParentColor share one table; 1
    // turns the switch on.
    int value;
};

// pnlColor's 16384255 is 0xFA00FF, which matches the 255, 0 and 250 in the channel labels' rows.
// The three edits get the same colour for ColorFlat and ColorFocused, so focus does not change
// their fill.
inline constexpr PropertyValue Properties[] = {
    {"SysMinBtn", "Color", clBlack},
    {"SysMinBtn", "ColorFocused", clBlack},
    {"SysMinBtn", "ColorDown", clBlack},
    {"SysMinBtn", "ColorBorder", clBlack},
    {"SysMinBtn", "ColorHighLight", clWhite},
    {"SysMinBtn", "ColorShadow", clBlack},
    {"SysCloseBtn", "Color", clBlack},
    {"SysCloseBtn", "ColorFocused", clBlack},
    {"SysCloseBtn", "ColorDown", clBlack},
    {"SysCloseBtn", "ColorBorder", clBlack},
    {"SysCloseBtn", "ColorHighLight", clWhite},
    {"SysCloseBtn", "ColorShadow", huevane::FlatInactiveCaptionColor},
    {"FlatPanel1", "ParentColor", 1},
    {"FlatPanel1", "ColorHighLight", huevane::FlatBorderColor},
    {"FlatPanel1", "ColorShadow", huevane::FlatBorderColor},
    {"FlatPanel2", "ParentColor", 1},
    {"FlatPanel2", "ColorHighLight", huevane::FlatBorderColor},
    {"FlatPanel2", "ColorShadow", huevane::FlatBorderColor},
    {"pnlColor", "Color", 16384255},
    // The blue swatch starts red, not at the 250 ShowColor would give it.
    {"edRed", "ColorFlat", clRed},
    {"edGreen", "ColorFlat", clBlack},
    {"edBlue", "ColorFlat", clRed},
    {"edDelphi", "ColorFlat", huevane::FlatWindowColor},
    {"edDelphi", "ColorFocused", huevane::FlatWindowColor},
    {"edHtml", "ColorFlat", huevane::FlatWindowColor},
    {"edHtml", "ColorFocused", huevane::FlatWindowColor},
    {"edDecimal", "ColorFlat", huevane::FlatWindowColor},
    {"edDecimal", "ColorFocused", huevane::FlatWindowColor},
    {"ColorDialog1", "Color", 0},
};

// The only Tab stops, in order; Tab wraps from the last to the first.
inline constexpr const char *TabChain[] = {"edDelphi", "edHtml", "edDecimal"};

// Pairs an object name with a member function of the form. The pointer is checked by the compiler,
// the name only when it is looked up.
struct HandlerBinding {
    const char *control;
    void (TfrmHuevaneMain::*handler)();
};

// Each control appears once, while a handler may appear more than once, as BtnCloseClick does. The
// handlers are public slots, so their addresses can be taken here, outside the class.
inline constexpr HandlerBinding Handlers[] = {
    {"pnlColor", &TfrmHuevaneMain::pnlColorClick},
    {"btnConvert", &TfrmHuevaneMain::btnConvertClick},
    {"btnConvertDelphi", &TfrmHuevaneMain::btnConvertDelphiClick},
    {"btnConvertHtml", &TfrmHuevaneMain::btnConvertHtmlClick},
    {"btnConvertDecimal", &TfrmHuevaneMain::btnConvertDecimalClick},
    {"BtnClose", &TfrmHuevaneMain::BtnCloseClick},
    {"SysCloseBtn", &TfrmHuevaneMain::BtnCloseClick},
    {"SysMinBtn", &TfrmHuevaneMain::SysMinBtnClick},
    {"BtnAbout", &TfrmHuevaneMain::BtnAboutClick},
};

#undef FIELD

} // namespace mainform
