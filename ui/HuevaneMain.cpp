// SPDX-License-Identifier: MIT
// The main window: built from its form description, bound to the converter.
#include "ui/HuevaneMain.h"

#include "ui/HuevaneAbout.h"
#include "ui/HuevaneApplication.h"
#include "ui/HuevaneMainControls.h"
#include "ui/HuevaneMainStorage.h"
#include "ui/accessibility.h"
#include "ui/activewindow.h"
#include "settings/formstorage.h"
#include "settings/workareas.h"
#include "ui/flat/flat.h"

#include <QApplication>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QScreen>

#include <memory>
#include <optional>
#include <string>

using huevane::TColor;

TfrmHuevaneMain *frmHuevaneMain = nullptr;

namespace {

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
