// SPDX-License-Identifier: MIT
// The main window: built from its form description, bound to the converter.
#include "ui/HuevaneMain.h"

#include "ui/HuevaneAbout.h"
#include "ui/HuevaneApplication.h"
#include "ui/HuevaneMainControls.h"
#include "ui/HuevaneMainStorage.h"
#include "ui/accessibility.h"
#include "settings/formstorage.h"
#include "settings/workareas.h"
#include "ui/flat/flat.h"

#include <QApplication>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QHash>
#include <QKeyEvent>
#include <QPainter>
#include <QPointer>
#include <QScreen>
#include <QShortcut>

#include <memory>
#include <optional>
#include <string>

using huevane::TColor;

TfrmHuevaneMain *frmHuevaneMain = nullptr;

namespace {

// ---------------------------------------------------------------------------
// Form description. Every control with its parent, place, size, text, font
// and hint; then the property values that differ from the controls' own
// defaults; then the Tab chain and the handlers.

enum class Kind { Titlebar, GlyphButton, Button, Panel, Label, ColorPanel, Edit, Swatch };
enum class FontStyle { Regular, Bold, Glyph };
enum class HintShown { No, Yes };

constexpr TColor clWindowText = static_cast<TColor>(0x80000008u);
constexpr TColor clRed = 0x0000FF;
constexpr TColor clGreen = 0x008000;
constexpr TColor clBlue = 0xFF0000;
constexpr TColor clWhite = 0xFFFFFF;
constexpr TColor clBlack = 0x000000;

struct ControlDescription {
    const char *name;
    Kind kind;
    const char *parent; // null: the window
    int left, top, width, height;
    const char *text;
    FontStyle font;
    TColor fontColor;
    const char *hint; // null: none
    HintShown hintShown;
    const char *accessibleName; // null: the control's own text
};

constexpr ControlDescription Controls[] = {
    {"FlatTitlebar1", Kind::Titlebar, nullptr, 0, 0, 507, 19, "OrvikHuevane", FontStyle::Bold, clWindowText,
     "OrvikHuevane", HintShown::No, "OrvikHuevane"},
    {"SysMinBtn", Kind::GlyphButton, "FlatTitlebar1", 472, 1, 17, 17, "0", FontStyle::Glyph, clWhite,
     "Minimize", HintShown::Yes, "Minimize"},
    {"SysCloseBtn", Kind::GlyphButton, "FlatTitlebar1", 489, 1, 17, 17, "r", FontStyle::Glyph, clWhite,
     "Close", HintShown::Yes, "Close"},
    {"FlatPanel1", Kind::Panel, nullptr, 8, 24, 209, 81, "", FontStyle::Regular, clWindowText, nullptr,
     HintShown::No, "Colour"},
    {"lbRedT", Kind::Label, "FlatPanel1", 18, 11, 28, 13, "Red:", FontStyle::Bold, clRed, nullptr,
     HintShown::No, nullptr},
    {"lbGreenT", Kind::Label, "FlatPanel1", 8, 35, 39, 13, "Green:", FontStyle::Bold, clGreen, nullptr,
     HintShown::No, nullptr},
    {"lbBlueT", Kind::Label, "FlatPanel1", 17, 59, 30, 13, "Blue:", FontStyle::Bold, clBlue, nullptr,
     HintShown::No, nullptr},
    {"lbRed", Kind::Label, "FlatPanel1", 50, 11, 22, 13, "255", FontStyle::Bold, clRed, nullptr, HintShown::No,
     nullptr},
    {"lbGreen", Kind::Label, "FlatPanel1", 50, 35, 8, 13, "0", FontStyle::Bold, clGreen, nullptr, HintShown::No,
     nullptr},
    {"lbBlue", Kind::Label, "FlatPanel1", 50, 59, 22, 13, "250", FontStyle::Bold, clBlue, nullptr,
     HintShown::No, nullptr},
    {"pnlColor", Kind::ColorPanel, "FlatPanel1", 120, 8, 81, 67, "Chose Color", FontStyle::Regular,
     clWindowText, "Browse For Colors", HintShown::Yes, "Colour panel"},
    {"edRed", Kind::Swatch, "FlatPanel1", 81, 8, 30, 19, "", FontStyle::Bold, clWhite, nullptr, HintShown::No,
     "Red swatch"},
    {"edGreen", Kind::Swatch, "FlatPanel1", 81, 32, 30, 19, "", FontStyle::Bold, clWhite, nullptr,
     HintShown::No, "Green swatch"},
    {"edBlue", Kind::Swatch, "FlatPanel1", 81, 56, 30, 19, "", FontStyle::Bold, clWhite, nullptr,
     HintShown::No, "Blue swatch"},
    {"lbConvert", Kind::Label, nullptr, 248, 32, 37, 13, "Convert", FontStyle::Regular, clWindowText, nullptr,
     HintShown::No, nullptr},
    {"btnConvert", Kind::Button, nullptr, 232, 48, 75, 25, ">>>", FontStyle::Bold, clWindowText,
     "Convert RGB to Delphi, HTML and Decimal value.", HintShown::Yes, "Convert RGB to Delphi, HTML and Decimal"},
    {"FlatPanel2", Kind::Panel, nullptr, 320, 24, 177, 81, "", FontStyle::Regular, clWindowText, nullptr,
     HintShown::No, "Notations"},
    {"btnConvertDelphi", Kind::Button, "FlatPanel2", 4, 8, 33, 19, "<<<", FontStyle::Bold, clWindowText,
     "Convert selected Delphi Value to RGB", HintShown::Yes, "Convert Delphi to RGB"},
    {"edDelphi", Kind::Edit, "FlatPanel2", 40, 8, 89, 19, "$00FA00FF", FontStyle::Regular, clWindowText,
     nullptr, HintShown::No, "Delphi"},
    {"lbDelphi", Kind::Label, "FlatPanel2", 132, 11, 30, 13, "Delphi", FontStyle::Regular, clWindowText,
     nullptr, HintShown::No, nullptr},
    {"btnConvertHtml", Kind::Button, "FlatPanel2", 4, 32, 33, 19, "<<<", FontStyle::Bold, clWindowText,
     "Convert selected HTML Value to RGB", HintShown::Yes, "Convert HTML to RGB"},
    {"edHtml", Kind::Edit, "FlatPanel2", 40, 32, 89, 19, "#FF00FA", FontStyle::Regular, clWindowText,
     "Convert selected HTML Value to RGB", HintShown::No, "HTML"},
    {"lbHtml", Kind::Label, "FlatPanel2", 132, 35, 30, 13, "HTML", FontStyle::Regular, clWindowText, nullptr,
     HintShown::No, nullptr},
    {"btnConvertDecimal", Kind::Button, "FlatPanel2", 4, 56, 33, 19, "<<<", FontStyle::Bold, clWindowText,
     "Convert selected Decimal Value to RGB", HintShown::Yes, "Convert Decimal to RGB"},
    {"edDecimal", Kind::Edit, "FlatPanel2", 40, 56, 89, 19, "16384255", FontStyle::Regular, clWindowText,
     nullptr, HintShown::No, "Decimal"},
    {"lbDecimal", Kind::Label, "FlatPanel2", 132, 59, 38, 13, "Decimal", FontStyle::Regular, clWindowText,
     nullptr, HintShown::No, nullptr},
    {"BtnClose", Kind::Button, nullptr, 416, 112, 75, 25, "&Close", FontStyle::Regular, clWindowText,
     "Exit the application", HintShown::Yes, nullptr},
    {"BtnAbout", Kind::Button, nullptr, 416, 144, 75, 25, "&About", FontStyle::Regular, clWindowText,
     "About the OrvikHuevane", HintShown::Yes, nullptr},
};

struct PropertyValue {
    const char *control;
    const char *property;
    int value;
};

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

struct HandlerBinding {
    const char *control;
    void (TfrmHuevaneMain::*handler)();
};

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

// ---------------------------------------------------------------------------

QFont fontFor(FontStyle style)
{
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

void setTextColor(QWidget *w, TColor color)
{
    QPalette pal = w->palette();
    pal.setColor(QPalette::WindowText, FlatPaintColor(color));
    pal.setColor(QPalette::Text, FlatPaintColor(color));
    w->setPalette(pal);
}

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
        edit->setReadOnly(true);
        edit->setEnabled(false);
        edit->setFocusPolicy(Qt::NoFocus);
        w = edit;
        break;
    }
    }
    w->setObjectName(QString::fromLatin1(d.name));
    w->setFont(fontFor(d.font));
    if (d.kind != Kind::Button && d.kind != Kind::GlyphButton)
        setTextColor(w, d.fontColor);
    w->setGeometry(d.left, d.top, d.width, d.height);
    if (d.kind == Kind::Label)
        w->adjustSize();
    if (d.hint)
        TFlatHint::setHint(w, QString::fromUtf8(d.hint), d.hintShown == HintShown::Yes);
    if (d.accessibleName)
        w->setAccessibleName(QString::fromUtf8(d.accessibleName));
    else if (d.kind == Kind::Button)
        w->setAccessibleName(text.isEmpty() ? text : QString(text).remove(QLatin1Char('&')));
    if (d.hint && d.kind != Kind::Titlebar)
        w->setAccessibleDescription(QString::fromUtf8(d.hint));
    return w;
}

template <typename T> void bind(QObject *form, T *&field, const char *name)
{
    field = form->findChild<T *>(QString::fromLatin1(name));
    Q_ASSERT_X(field, "TfrmHuevaneMain", name);
}

// Runs a handler for a control's event. An exception it lets escape goes to
// the application's error handler instead of unwinding through Qt.
void runHandler(TfrmHuevaneMain *form, void (TfrmHuevaneMain::*handler)())
{
    try {
        (form->*handler)();
    } catch (const std::exception &) {
        THuevaneApplication::HandleException(std::current_exception());
    }
}

// Gives the activation back, when a modal window has closed, to the window
// that had it before: X11 leaves that to the window manager, which may give
// it to no window at all.
class RestoreActiveWindow {
public:
    RestoreActiveWindow() : m_window(QApplication::activeWindow()) {}
    ~RestoreActiveWindow()
    {
        if (m_window && m_window->isVisible() && !m_window->isMinimized())
            m_window->activateWindow();
    }
    RestoreActiveWindow(const RestoreActiveWindow &) = delete;
    RestoreActiveWindow &operator=(const RestoreActiveWindow &) = delete;

private:
    QPointer<QWidget> m_window;
};

QString toQ(const std::string &s) { return QString::fromStdString(s); }
std::string toStd(const QString &s) { return s.toStdString(); }

// What a conversion wrote, as a screen reader speaks it.
QString channelsText(const TfrmHuevaneMain &f)
{
    return QStringLiteral("Red %1, green %2, blue %3").arg(f.lbRed->text(), f.lbGreen->text(), f.lbBlue->text());
}

QString notationsText(const TfrmHuevaneMain &f)
{
    return QStringLiteral("Delphi %1, HTML %2, Decimal %3").arg(f.edDelphi->text(), f.edHtml->text(),
                                                                f.edDecimal->text());
}

QString channelsAndNotationsText(const TfrmHuevaneMain &f)
{
    return channelsText(f) + QStringLiteral(". ") + notationsText(f);
}

} // namespace

TfrmHuevaneMain::TfrmHuevaneMain(QWidget *parent)
    : TFlatForm(parent, Qt::Window | Qt::FramelessWindowHint), m_color(static_cast<TColor>(0x8000000Fu))
{
    setObjectName(QStringLiteral("frmHuevaneMain"));
    setWindowTitle(QStringLiteral("OrvikHuevane"));
    TFlatHint::setHint(this, QStringLiteral("OrvikHuevane"), false);
    setFixedSize(ClientWidth, ClientHeight);
    KeepFixedSizeOnScreenChange(this);
    // The designed place. Shown centred instead, unless a stored placement
    // keeps the window's own position (placement stored without a rectangle).
    move(188, 127);
    setFont(WindowFont());
    // The window's look is fixed: its widgets never take the desktop's palette.
    setPalette(FlatWindowPalette());
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Takes no focus of its own: a click on the window, a label or a panel
    // leaves it where it is, so keys typed into a field stay with the field.
    // While no control has the focus, keys come to the window all the same,
    // so the plain C and A reach keyPressEvent.
    setFocusPolicy(Qt::NoFocus);
    InstallHuevaneAccessibility();
    loadForm();
    m_announcer = new TAnnouncer(this);
    // The store hooks the window once its controls exist, before FormCreate.
    rxRegistry = huevane::CreateMainWindowStorage(this);
    rxRegistry->setErrorHandler([](const huevane::Exception &e) { THuevaneApplication::ShowException(e); });
    rxRegistry->attach(this);
    FormCreate();
}

TfrmHuevaneMain::~TfrmHuevaneMain()
{
    // Hidden first, then saved while every control still exists.
    hide();
    rxRegistry->formDestroy();
    emit formDestroying();
}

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
    ColorDialog1->setObjectName(QStringLiteral("ColorDialog1"));

    QHash<QString, QWidget *> byName;
    for (const ControlDescription &d : Controls) {
        QWidget *parent = d.parent ? byName.value(QString::fromLatin1(d.parent)) : this;
        Q_ASSERT(parent);
        byName.insert(QString::fromLatin1(d.name), createControl(d, parent));
    }
    for (const PropertyValue &p : Properties) {
        QObject *target = findChild<QObject *>(QString::fromLatin1(p.control));
        Q_ASSERT(target);
        const bool written = target->setProperty(p.property, p.value);
        Q_ASSERT_X(written, p.control, p.property);
        (void)written;
    }

    bind(this, FlatTitlebar1, "FlatTitlebar1");
    bind(this, SysMinBtn, "SysMinBtn");
    bind(this, SysCloseBtn, "SysCloseBtn");
    bind(this, FlatPanel1, "FlatPanel1");
    bind(this, lbRedT, "lbRedT");
    bind(this, lbGreenT, "lbGreenT");
    bind(this, lbBlueT, "lbBlueT");
    bind(this, lbRed, "lbRed");
    bind(this, lbGreen, "lbGreen");
    bind(this, lbBlue, "lbBlue");
    bind(this, pnlColor, "pnlColor");
    bind(this, edRed, "edRed");
    bind(this, edGreen, "edGreen");
    bind(this, edBlue, "edBlue");
    bind(this, lbConvert, "lbConvert");
    bind(this, btnConvert, "btnConvert");
    bind(this, FlatPanel2, "FlatPanel2");
    bind(this, btnConvertDelphi, "btnConvertDelphi");
    bind(this, edDelphi, "edDelphi");
    bind(this, lbDelphi, "lbDelphi");
    bind(this, btnConvertHtml, "btnConvertHtml");
    bind(this, edHtml, "edHtml");
    bind(this, lbHtml, "lbHtml");
    bind(this, btnConvertDecimal, "btnConvertDecimal");
    bind(this, edDecimal, "edDecimal");
    bind(this, lbDecimal, "lbDecimal");
    bind(this, BtnClose, "BtnClose");
    bind(this, BtnAbout, "BtnAbout");

    for (size_t i = 1; i < std::size(TabChain); ++i)
        setTabOrder(findChild<QWidget *>(QString::fromLatin1(TabChain[i - 1])),
                    findChild<QWidget *>(QString::fromLatin1(TabChain[i])));

    for (const HandlerBinding &h : Handlers) {
        QObject *control = findChild<QObject *>(QString::fromLatin1(h.control));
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
        const QKeySequence mnemonic = QKeySequence::mnemonic(button->text());
        auto *upper = new QShortcut(QKeySequence(mnemonic[0].toCombined() | Qt::SHIFT), this);
        connect(upper, &QShortcut::activated, button, [button] { button->animateClick(); });
    }

    // For screen readers: each caption labels its value, the panel's
    // description carries its colour and each swatch is named with its own.
    for (auto [caption, value] : {std::pair<QLabel *, QWidget *>{lbRedT, lbRed}, {lbGreenT, lbGreen},
                                  {lbBlueT, lbBlue}, {lbDelphi, edDelphi}, {lbHtml, edHtml},
                                  {lbDecimal, edDecimal}})
        caption->setBuddy(value);
    connect(pnlColor, &TColorPanel::colorChanged, this, [this] { NotifyAccessibleDescriptionChanged(pnlColor); });
    for (auto [edit, name] : {std::pair<TFlatEdit *, const char *>{edRed, "Red swatch"},
                              {edGreen, "Green swatch"}, {edBlue, "Blue swatch"}}) {
        const QString base = QString::fromLatin1(name);
        auto rename = [swatch = edit, base] {
            swatch->setAccessibleName(base + QStringLiteral(": ") + AccessibleColourText(swatch->colorFlat()));
        };
        rename();
        connect(edit, &TFlatEdit::colorsChanged, this, rename);
    }

    // The active control: not a Tab stop, so Tab goes on to edDelphi.
    pnlColor->setFocus(Qt::OtherFocusReason);
}

void TfrmHuevaneMain::FormCreate()
{
    setColor(huevane::FlatWindowColor);
}

void TfrmHuevaneMain::setColor(TColor color)
{
    if (m_color == color)
        return;
    m_color = color;
    update();
}

void TfrmHuevaneMain::FormPaint()
{
    DrawWindowFrame(this);
}

void TfrmHuevaneMain::FormActivate() { RepaintWithoutErase(this); }
void TfrmHuevaneMain::FormDeactivate() { RepaintWithoutErase(this); }

void TfrmHuevaneMain::paintEvent(QPaintEvent *)
{
    {
        QPainter p(this);
        p.fillRect(rect(), FlatPaintColor(m_color));
    }
    FormPaint();
}

void TfrmHuevaneMain::setVisible(bool visible)
{
    if (visible && !isVisible())
        PlaceForShow();
    QWidget::setVisible(visible);
}

// Runs before the window is shown, so before its native window exists at the
// first show: the window system then maps it at its place. Moved once it
// exists, a window manager that reparents it (openbox) can leave Qt with a
// stale position, 0,0, which the close would then save.
void TfrmHuevaneMain::PlaceForShow()
{
    // A restore error is shown once the window's place is known, so its box
    // opens on the monitor where the window will be.
    std::optional<std::string> failed;
    rxRegistry->setErrorHandler([&failed](const huevane::Exception &e) {
        if (!failed)
            failed = e.message();
    });
    rxRegistry->formShowing();
    rxRegistry->setErrorHandler([](const huevane::Exception &e) { THuevaneApplication::ShowException(e); });
    // A stored position wins over centring.
    if (rxRegistry->positionApplied())
        m_position = poDesigned;
    if (m_position == poScreenCenter)
        CentreOnPrimaryScreen();
    if (failed)
        THuevaneApplication::ShowMessage(*failed);
}

// The primary screen's work area, wherever that screen lies: not the screen
// the designed place happens to fall on.
void TfrmHuevaneMain::CentreOnPrimaryScreen()
{
    const QRect area = huevane::ScreenWorkArea(QGuiApplication::primaryScreen());
    if (area.isEmpty())
        return;
    move(area.x() + (area.width() - width()) / 2, area.y() + (area.height() - height()) / 2);
}

void TfrmHuevaneMain::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::ActivationChange) {
        if (isActiveWindow())
            FormActivate();
        else
            FormDeactivate();
    }
}

void TfrmHuevaneMain::keyPressEvent(QKeyEvent *event)
{
    // Keys no control took: the letters of "&Close" and "&About" press their
    // buttons while no notation field has the focus (fields take letters).
    const Qt::KeyboardModifiers mods = event->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier);
    const QString text = event->text().toLower();
    if (mods == Qt::NoModifier && !event->isAutoRepeat()) {
        if (text == QLatin1String("c")) {
            BtnClose->click();
            return;
        }
        if (text == QLatin1String("a")) {
            BtnAbout->click();
            return;
        }
    }
    QWidget::keyPressEvent(event);
}

// ---------------------------------------------------------------------------
// Handlers

void TfrmHuevaneMain::pnlColorClick()
{
    PlayClick();
    ColorDialog1->setColor(pnlColor->color());
    bool picked = false;
    {
        RestoreActiveWindow restore;
        picked = ColorDialog1->Execute(this);
    }
    if (picked) {
        ShowColor(ColorDialog1->color());
        m_announcer->announce(channelsText(*this));
    }
}

// Each conversion announces what it wrote; one that fails announces nothing
// (its error box is read out instead).
void TfrmHuevaneMain::btnConvertClick()
{
    huevane::ConvertForward(*this);
    m_announcer->announce(notationsText(*this));
}

void TfrmHuevaneMain::btnConvertDelphiClick()
{
    huevane::ConvertFromDelphi(*this);
    m_announcer->announce(channelsAndNotationsText(*this));
}

void TfrmHuevaneMain::btnConvertHtmlClick()
{
    huevane::ConvertFromHtml(*this);
    m_announcer->announce(channelsAndNotationsText(*this));
}

void TfrmHuevaneMain::btnConvertDecimalClick()
{
    huevane::ConvertFromDecimal(*this);
    m_announcer->announce(channelsAndNotationsText(*this));
}

void TfrmHuevaneMain::BtnCloseClick()
{
    PlayClick();
    // Ends the loop at once; quit() would first close (and ask) every window.
    QCoreApplication::exit(0);
}

void TfrmHuevaneMain::SysMinBtnClick()
{
    PlayClick();
    showMinimized();
}

void TfrmHuevaneMain::BtnAboutClick()
{
    PlayClick();
    RestoreActiveWindow restore;
    // The main window is its transient parent: on Wayland that is the only
    // tie (xdg_toplevel.set_parent) that keeps the modal window above it.
    std::unique_ptr<TfrmHuevaneAbout> about(new TfrmHuevaneAbout(this));
    frmHuevaneAbout = about.get();
    struct Clear {
        ~Clear() { frmHuevaneAbout = nullptr; }
    } clear;
    about->exec();
}

// ---------------------------------------------------------------------------
// Converter state over the controls

void TfrmHuevaneMain::ShowColor(TColor color) { huevane::ShowColor(*this, color); }

TColor TfrmHuevaneMain::Color() const { return pnlColor->color(); }
void TfrmHuevaneMain::SetColor(TColor color) { pnlColor->setColor(color); }
std::string TfrmHuevaneMain::RedText() const { return toStd(lbRed->text()); }
void TfrmHuevaneMain::SetRedText(const std::string &text) { lbRed->setCaption(toQ(text)); }
std::string TfrmHuevaneMain::GreenText() const { return toStd(lbGreen->text()); }
void TfrmHuevaneMain::SetGreenText(const std::string &text) { lbGreen->setCaption(toQ(text)); }
std::string TfrmHuevaneMain::BlueText() const { return toStd(lbBlue->text()); }
void TfrmHuevaneMain::SetBlueText(const std::string &text) { lbBlue->setCaption(toQ(text)); }
TColor TfrmHuevaneMain::RedSwatch() const { return edRed->colorFlat(); }
void TfrmHuevaneMain::SetRedSwatch(TColor color) { edRed->setColorFlat(color); }
TColor TfrmHuevaneMain::GreenSwatch() const { return edGreen->colorFlat(); }
void TfrmHuevaneMain::SetGreenSwatch(TColor color) { edGreen->setColorFlat(color); }
TColor TfrmHuevaneMain::BlueSwatch() const { return edBlue->colorFlat(); }
void TfrmHuevaneMain::SetBlueSwatch(TColor color) { edBlue->setColorFlat(color); }
std::string TfrmHuevaneMain::DelphiText() const { return toStd(edDelphi->text()); }
void TfrmHuevaneMain::SetDelphiText(const std::string &text) { edDelphi->setText(toQ(text)); }
std::string TfrmHuevaneMain::HtmlText() const { return toStd(edHtml->text()); }
void TfrmHuevaneMain::SetHtmlText(const std::string &text) { edHtml->setText(toQ(text)); }
std::string TfrmHuevaneMain::DecimalText() const { return toStd(edDecimal->text()); }
void TfrmHuevaneMain::SetDecimalText(const std::string &text) { edDecimal->setText(toQ(text)); }
void TfrmHuevaneMain::PlayClick() { FlatSound1->Play(); }
