// SPDX-License-Identifier: MIT
// The main window: built from its form description, bound to the converter.
#include "ui/HuevaneMain.h"

#include "ui/HuevaneAbout.h"
#include "ui/HuevaneApplication.h"
#include "ui/HuevaneMainControls.h"
#include "ui/HuevaneMainForm.h"
#include "ui/accessibility.h"
#include "ui/activewindow.h"
#include "settings/formstorage.h"
#include "settings/workareas.h"
#include "ui/flat/flat.h"

#include <QApplication>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QHash>
#include <QKeyEvent>
#include <QPainter>
#include <QScreen>
#include <QShortcut>

#include <memory>
#include <optional>
#include <string>

using huevane::TColor;

TfrmHuevaneMain *frmHuevaneMain = nullptr;

namespace {

using namespace mainform;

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
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint), m_color(static_cast<TColor>(0x8000000Fu))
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

    for (const ControlDescription &d : Controls)
        d.bind(*this, byName.value(QString::fromLatin1(d.name)));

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
