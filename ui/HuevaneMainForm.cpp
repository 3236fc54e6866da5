// SPDX-License-Identifier: MIT
// The main window's form: its description, and the window building itself
// from it. Every control with its field, parent, place, size, text, font and
// hint; then the property values that differ from the controls' own defaults;
// then the Tab chain and the handlers.
#include "ui/HuevaneMain.h"

#include "ui/HuevaneApplication.h"
#include "ui/HuevaneMainControls.h"
#include "ui/accessibility.h"
#include "ui/flat/flat.h"

#include <QHash>
#include <QKeySequence>
#include <QShortcut>
#include <QWidget>

#include <iterator>
#include <type_traits>
#include <utility>

using huevane::TColor;

namespace {

// Selects the class createControl builds and how it is set up. GlyphButton and Button both become
// a TFlatButton, Edit and Swatch both a TFlatEdit, so a kind says more than the class alone.
enum class Kind { Titlebar, GlyphButton, Button, Panel, Label, ColorPanel, Edit, Swatch };
// Glyph selects the Marlett symbol font, in which the title bar buttons' texts "0" and "r" are
// drawn as symbols instead of characters.
enum class FontStyle { Regular, Bold, Glyph };
// Controls only the flag passed to TFlatHint. A hint marked No still becomes the accessible
// description, as for edHtml.
enum class HintShown { No, Yes };

constexpr TColor clWindowText = static_cast<TColor>(0x80000008u);
// Plain colours keep red in the lowest byte and blue in the third, the reverse of HTML order:
// 0x0000FF is red, and 16384255 = 0xFA00FF is red 255, green 0, blue 250, or #FF00FA.
constexpr TColor clRed = 0x0000FF;
constexpr TColor clGreen = 0x008000;
constexpr TColor clBlue = 0xFF0000;
constexpr TColor clWhite = 0xFFFFFF;
constexpr TColor clBlack = 0x000000;

// Stores the control built for a row in the form's field of that name.
using FieldBinder = void (*)(TfrmHuevaneMain &form, QWidget *control);

// Each field gets its own instantiation, which is what lets a plain function pointer in the table
// know the field. T is the class the field points to, for example TCaptionLabel for lbRed, so that
// class must be complete here.
template <auto Field> void bindField(TfrmHuevaneMain &form, QWidget *control)
{
    using T = std::remove_pointer_t<std::remove_reference_t<decltype(form.*Field)>>;
    // The cast yields null when the row's kind builds a different class from the one the field
    // declares; the assertion catches that mismatch in debug builds.
    form.*Field = qobject_cast<T *>(control);
    Q_ASSERT_X(form.*Field, "TfrmHuevaneMain", control ? qPrintable(control->objectName()) : "(none)");
}

// A row's first two columns: the control's object name and its field.
#define FIELD(name) #name, &bindField<&TfrmHuevaneMain::name>

// One row per control. The name serves as object name, as key for child rows, and as the lookup
// text in the property, Tab and handler tables, so renaming a control means changing all of them
// together.
struct ControlDescription {
    const char *name;
    FieldBinder bind;
    Kind kind;
    // Must name a row further up the table, since the parent is looked up among the controls
    // already built.
    const char *parent; // null: the window
    // In pixels relative to the parent, not the window. SysMinBtn at 472 with width 17 ends where
    // SysCloseBtn begins, at 489. For labels only the position lasts, because they are resized to
    // their text.
    int left, top, width, height;
    const char *text;
    FontStyle font;
    TColor fontColor;
    const char *hint; // null: none
    HintShown hintShown;
    const char *accessibleName; // null: the control's own text
};

// Rows are built from top to bottom, so a panel has to precede its children, and among overlapping
// siblings the later one lies on top. The starting texts all describe one colour: 255, 0 and 250
// are the same as $00FA00FF, #FF00FA and 16384255. Keep them in step with pnlColor's value in the
// property table.
constexpr ControlDescription Controls[] = {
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

// Control and property are matched by name at run time, so the compiler does not notice a
// misspelling; the assertions in loadForm do, in debug builds.
struct PropertyValue {
    const char *control;
    const char *property;
    int value;
};

// Applied in order once every control exists. An entry may also name a component that has no row
// in Controls, as ColorDialog1 does, provided it is a named child of the form.
constexpr PropertyValue Properties[] = {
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
constexpr const char *TabChain[] = {"edDelphi", "edHtml", "edDecimal"};

// The handler takes no arguments, so two controls can share one: BtnClose and SysCloseBtn both run
// BtnCloseClick.
struct HandlerBinding {
    const char *control;
    void (TfrmHuevaneMain::*handler)();
};

// The control named here must be a TFlatButton or a TColorPanel, the two classes whose clicked
// signal loadForm knows how to connect.
constexpr HandlerBinding Handlers[] = {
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

// ---------------------------------------------------------------------------
// Building the controls

QFont fontFor(FontStyle style)
{
    // Regular leaves the switch and reaches the final return, which therefore also gives every
    // path a value.
    switch (style) {
    case FontStyle::Bold:
        return WindowFont(true);
    case FontStyle::Glyph:
        return MarlettFont();
    case FontStyle::Regular:
        break;
    }
    return WindowFont(false);
}

// Sets both text roles, so one function serves controls that draw with WindowText, such as labels
// and the colour panel, and those that draw with Text.
void setTextColor(QWidget *w, TColor color)
{
    QPalette pal = w->palette();
    pal.setColor(QPalette::WindowText, FlatPaintColor(color));
    pal.setColor(QPalette::Text, FlatPaintColor(color));
    w->setPalette(pal);
}

// Builds one row's control as a child of parent, which then owns it. Settings peculiar to a kind
// come first, then those shared by all kinds. Properties and handlers are left to loadForm, which
// needs the complete set of controls.
QWidget *createControl(const ControlDescription &d, QWidget *parent)
{
    const QString text = QString::fromUtf8(d.text);
    QWidget *w = nullptr;
    switch (d.kind) {
    case Kind::Titlebar: {
        auto *bar = new TFlatTitlebar(parent);
        bar->setCaption(text);
        w = bar;
        break;
    }
    case Kind::GlyphButton:
    case Kind::Button: {
        auto *button = new TFlatButton(text, parent);
        // Buttons take their text colour through their own setter, which is why the palette step
        // further down skips both button kinds.
        button->setFontColor(d.fontColor);
        w = button;
        break;
    }
    case Kind::Panel:
        w = new TFlatPanel(parent);
        w->setFocusPolicy(Qt::NoFocus);
        break;
    case Kind::Label: {
        auto *label = new TCaptionLabel(parent);
        label->setCaption(text);
        w = label;
        break;
    }
    case Kind::ColorPanel: {
        auto *panel = new TColorPanel(parent);
        panel->setCaption(text);
        w = panel;
        break;
    }
    case Kind::Edit: {
        auto *edit = new TFlatEdit(parent);
        edit->setText(text);
        edit->setFocusPolicy(Qt::StrongFocus);
        w = edit;
        break;
    }
    case Kind::Swatch: {
        auto *edit = new TFlatEdit(parent);
        // A swatch shows nothing but its fill colour: it can be neither edited nor focused, and
        // the row's text column is not used for it.
        edit->setReadOnly(true);
        edit->setEnabled(false);
        edit->setFocusPolicy(Qt::NoFocus);
        w = edit;
        break;
    }
    }
    // Has to be set before returning, because loadForm later finds the control by this name.
    w->setObjectName(QString::fromLatin1(d.name));
    w->setFont(fontFor(d.font));
    if (d.kind != Kind::Button && d.kind != Kind::GlyphButton)
        setTextColor(w, d.fontColor);
    w->setGeometry(d.left, d.top, d.width, d.height);
    // setCaption already sized the label, but with the font it had then, and setGeometry has since
    // applied the table's size. This last call fits the label to its final font and keeps its left
    // and top.
    if (d.kind == Kind::Label)
        w->adjustSize();
    if (d.hint)
        TFlatHint::setHint(w, QString::fromUtf8(d.hint), d.hintShown == HintShown::Yes);
    // A name in the row wins. Otherwise a Button uses its text without the mnemonic mark, so
    // "&Close" is read as "Close". Other kinds without a name are left unset, and a label's own
    // text serves.
    if (d.accessibleName)
        w->setAccessibleName(QString::fromUtf8(d.accessibleName));
    else if (d.kind == Kind::Button)
        w->setAccessibleName(text.isEmpty() ? text : QString(text).remove(QLatin1Char('&')));
    // The title bar is left out because its hint only repeats its name. For pnlColor this is the
    // hint that ColorPanelAccessible places after the colour.
    if (d.hint && d.kind != Kind::Titlebar)
        w->setAccessibleDescription(QString::fromUtf8(d.hint));
    return w;
}

// Runs a handler for a control's event. An exception it lets escape goes to
// the application's error handler instead of unwinding through Qt.
void runHandler(TfrmHuevaneMain *form, void (TfrmHuevaneMain::*handler)())
{
    try {
        (form->*handler)();
    } catch (const std::exception &) {
        // Taken while the exception is still being handled, so the pointer refers to the original
        // object with its full type, not to a copy cut down to std::exception.
        THuevaneApplication::HandleException(std::current_exception());
    }
}

} // namespace

// The order of the steps matters: components, controls, property values, fields, Tab chain,
// handlers, then accessibility. The control fields stay null until the binding loop, so code
// before it has to go through byName or findChild. Handlers are connected after the starting
// values are set, so the setup itself cannot trigger them.
void TfrmHuevaneMain::loadForm()
{
    // Components without a window come first, so the hint style exists
    // before any control is given a hint.
    FlatHint1 = new TFlatHint(this);
    FlatHint1->setObjectName(QStringLiteral("FlatHint1"));
    FlatHint1->setFont(WindowFont());
    FlatSound1 = new TFlatSound(this);
    FlatSound1->setObjectName(QStringLiteral("FlatSound1"));
    ColorDialog1 = new TColorDialogComponent(this);
    // The property table finds the dialog by this name, so it must be set before that loop runs.
    ColorDialog1->setObjectName(QStringLiteral("ColorDialog1"));

    QHash<QString, QWidget *> byName;
    for (const ControlDescription &d : Controls) {
        // value() gives null for a parent not built yet, which the assertion reports as a row out
        // of order.
        QWidget *parent = d.parent ? byName.value(QString::fromLatin1(d.parent)) : this;
        Q_ASSERT(parent);
        byName.insert(QString::fromLatin1(d.name), createControl(d, parent));
    }
    for (const PropertyValue &p : Properties) {
        // The search is recursive, so it also reaches controls inside the panels and the title
        // bar.
        QObject *target = findChild<QObject *>(QString::fromLatin1(p.control));
        Q_ASSERT(target);
        // Called outside the assertion so that the write still happens in release builds, where
        // the assertion is compiled out. setProperty returns false when the class declares no such
        // property.
        const bool written = target->setProperty(p.property, p.value);
        Q_ASSERT_X(written, p.control, p.property);
        (void)written;
    }

    for (const ControlDescription &d : Controls)
        d.bind(*this, byName.value(QString::fromLatin1(d.name)));

    // Starts at 1 because each step links a control to the one before it: edDelphi to edHtml, then
    // edHtml to edDecimal.
    for (size_t i = 1; i < std::size(TabChain); ++i)
        setTabOrder(findChild<QWidget *>(QString::fromLatin1(TabChain[i - 1])),
                    findChild<QWidget *>(QString::fromLatin1(TabChain[i])));

    for (const HandlerBinding &h : Handlers) {
        QObject *control = findChild<QObject *>(QString::fromLatin1(h.control));
        // Copied into a local so that the lambdas hold the handler by value after the loop has
        // moved on.
        const auto handler = h.handler;
        if (auto *button = qobject_cast<TFlatButton *>(control))
            connect(button, &TFlatButton::clicked, this, [this, handler] { runHandler(this, handler); });
        else if (auto *panel = qobject_cast<TColorPanel *>(control))
            connect(panel, &TColorPanel::clicked, this, [this, handler] { runHandler(this, handler); });
        else
            Q_ASSERT_X(false, "TfrmHuevaneMain", h.control);
    }

    // The mnemonics match their letter in either case, so Alt+Shift works too.
    for (TFlatButton *button : {BtnClose, BtnAbout}) {
        // For "&Close" this is Alt+C, and adding Shift below gives Alt+Shift+C. The button's text
        // needs its "&": without one the sequence is empty and there is no letter to combine.
        const QKeySequence mnemonic = QKeySequence::mnemonic(button->text());
        auto *upper = new QShortcut(QKeySequence(mnemonic[0].toCombined() | Qt::SHIFT), this);
        // Clicks the button instead of calling the handler, so the key takes the same path as the
        // mouse.
        connect(upper, &QShortcut::activated, button, [button] { button->animateClick(); });
    }

    // For screen readers: each caption labels its value, the panel's
    // description carries its colour and each swatch is named with its own.
    for (auto [caption, value] : {std::pair<QLabel *, QWidget *>{lbRedT, lbRed}, {lbGreenT, lbGreen},
                                  {lbBlueT, lbBlue}, {lbDelphi, edDelphi}, {lbHtml, edHtml},
                                  {lbDecimal, edDecimal}})
        caption->setBuddy(value);
    // Connected after the starting colour has been written, so building the window sends no change
    // notice.
    connect(pnlColor, &TColorPanel::colorChanged, this, [this] { NotifyAccessibleDescriptionChanged(pnlColor); });
    for (auto [edit, name] : {std::pair<TFlatEdit *, const char *>{edRed, "Red swatch"},
                              {edGreen, "Green swatch"}, {edBlue, "Blue swatch"}}) {
        const QString base = QString::fromLatin1(name);
        // Copies the swatch pointer and the base name, since the lambda outlives this pass of the
        // loop. The colour is read at each call, so the name follows the current fill.
        auto rename = [swatch = edit, base] {
            swatch->setAccessibleName(base + QStringLiteral(": ") + AccessibleColourText(swatch->colorFlat()));
        };
        // The starting colours were set before the signal is connected, so the first name has to
        // be made by hand.
        rename();
        connect(edit, &TFlatEdit::colorsChanged, this, rename);
    }

    // The active control: not a Tab stop, so Tab goes on to edDelphi.
    pnlColor->setFocus(Qt::OtherFocusReason);
}
