// SPDX-License-Identifier: MIT
#include "ui/HuevaneAbout.h"

#include <QApplication>
#include <QCursor>
#include <QDesktopServices>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QScreen>
#include <QUrl>

#include <sys/sysinfo.h>

#include "ui/flat/flat.h"

TfrmHuevaneAbout *frmHuevaneAbout = nullptr;

using namespace huevane;

namespace {

const QString ContactAddress = QStringLiteral("orvik@example.com");

TfrmHuevaneAbout::PhysicalMemorySource &MemorySource()
{
    static TfrmHuevaneAbout::PhysicalMemorySource source;
    return source;
}

template <typename Label = QLabel>
Label *MakeLabel(QWidget *parent, const char *name, const QString &text, int left, int top, const QFont &font,
                 TColor color)
{
    auto *label = new Label(parent);
    label->setObjectName(QLatin1String(name));
    label->setTextFormat(Qt::PlainText);
    label->setFont(font);
    QPalette pal = label->palette();
    pal.setColor(QPalette::WindowText, FlatPaintColor(color));
    label->setPalette(pal);
    label->setText(text);
    label->move(left, top);
    label->adjustSize();
    return label;
}

} // namespace

TfrmHuevaneAbout::TfrmHuevaneAbout(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("frmHuevaneAbout"));
    setWindowTitle(QStringLiteral("About"));
    setModal(true);
    setFixedSize(350, 306);
    KeepFixedSizeOnScreenChange(this);
    setFont(WindowFont());
    // The window's look is fixed: its widgets never take the desktop's palette.
    setPalette(FlatWindowPalette());
    setAutoFillBackground(true);
    CreateControls();
    FormCreate();
}

TfrmHuevaneAbout::~TfrmHuevaneAbout() = default;

void TfrmHuevaneAbout::CreateControls()
{
    const TColor windowText = FlatWindowTextColor;

    FlatTitlebar1 = new TFlatTitlebar(this);
    FlatTitlebar1->setObjectName(QStringLiteral("FlatTitlebar1"));
    FlatTitlebar1->setGeometry(0, 0, width(), 19);
    FlatTitlebar1->setCaption(QStringLiteral("About"));

    BtnSysClose = new TFlatButton(QStringLiteral("r"), FlatTitlebar1);
    BtnSysClose->setObjectName(QStringLiteral("BtnSysClose"));
    BtnSysClose->setGeometry(332, 1, 17, 17);
    BtnSysClose->setFont(MarlettFont());
    BtnSysClose->setFontColor(FlatWhite);
    BtnSysClose->setColor(FlatBlack);
    BtnSysClose->setColorFocused(FlatBlack);
    BtnSysClose->setColorDown(FlatBlack);
    BtnSysClose->setColorBorder(FlatBlack);
    BtnSysClose->setColorHighLight(FlatWhite);
    BtnSysClose->setColorShadow(FlatInactiveCaptionColor);
    // Read out by what it does, not as the glyph font's letter.
    BtnSysClose->setAccessibleName(QStringLiteral("Close"));

    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    ShowPicture();
    Image1->move(8, 32);
    Image1->adjustSize();

    Label1 = MakeLabel(this, "Label1", QStringLiteral("Orvik"), 64, 32, AboutTitleFont(), windowText);
    Label2 = MakeLabel(this, "Label2", QStringLiteral("Huevane"), 64, 48, AboutBannerFont(), FlatBlack);
    Label3 = MakeLabel(this, "Label3", QStringLiteral("Version 1.3"), 64, 96, WindowFont(), windowText);
    Label4 = MakeLabel(this, "Label4", CopyrightText(), 64, 112, WindowFont(), windowText);
    Label5 = MakeLabel<TFlatLinkLabel>(this, "Label5", ContactText(), 64, 128, WindowFont(), 0xFF0000 /* clBlue */);
    // Screen readers read a window's loose labels only from three words on:
    // the name and version are read as one line, as the memory caption and
    // its figure are (ShowPhysicalMemory).
    Label1->setAccessibleName(Label1->text() + QLatin1Char(' ') + Label2->text() + QStringLiteral(", ")
                              + Label3->text());

    Panel1 = new TFlatPanel(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setGeometry(64, 152, 275, 2);
    Panel1->setColor(FlatGray);
    Panel1->setColorHighLight(FlatGray);
    Panel1->setColorShadow(FlatWhite);

    Label6 = MakeLabel(this, "Label6", QStringLiteral("Memory available to Windows:"), 64, 168,
                       WindowFont(), windowText);
    Label7 = MakeLabel(this, "Label7", QStringLiteral("0 KB"), 0, 168, WindowFont(), windowText);
    Label7->setAlignment(Qt::AlignRight | Qt::AlignTop);
    Label7->move(MemoryRightEdge - Label7->width(), 168);

    BtnClose = new TFlatButton(QStringLiteral("OK"), this);
    BtnClose->setObjectName(QStringLiteral("BtnClose"));
    BtnClose->setGeometry(272, 192, 65, 25);

    Panel2 = new TFlatPanel(this);
    Panel2->setObjectName(QStringLiteral("Panel2"));
    Panel2->setGeometry(64, 224, 273, 73);
    Panel2->setColorHighLight(FlatBorderColor);
    Panel2->setColorShadow(FlatWhite);

    Label8 = MakeLabel(Panel2, "Label8",
                       QStringLiteral("OrvikHuevane writes a colour as a Delphi name or hex value, "
                                      "an HTML colour and a decimal number. Type a colour in any "
                                      "of them and convert it back to see it on the panel."),
                       8, 8, WindowFont(), windowText);
    Label8->setWordWrap(true);
    Label8->resize(245, Label8->heightForWidth(245));

    FlatHint1 = new TFlatHint(this);
    FlatHint1->setObjectName(QStringLiteral("FlatHint1"));
    FlatHint1->setFont(WindowFont());
    FlatSound1 = new TFlatSound(this);
    FlatSound1->setObjectName(QStringLiteral("FlatSound1"));

    TFlatHint::setHint(BtnSysClose, QStringLiteral("Close"));
    TFlatHint::setHint(BtnClose, QStringLiteral("Close"));
    TFlatHint::setHint(Label5, QStringLiteral("MailTo:\n") + Label5->text());

    connect(BtnClose, &QAbstractButton::clicked, this, &TfrmHuevaneAbout::BtnCloseClick);
    connect(BtnSysClose, &QAbstractButton::clicked, this, &TfrmHuevaneAbout::BtnCloseClick);
    connect(Label5, &TFlatLinkLabel::clicked, this, &TfrmHuevaneAbout::Label5Click);

    // No control takes a Tab stop, and the window sees every key first.
    installEventFilter(this);
    for (QWidget *child : findChildren<QWidget *>()) {
        if (child->focusPolicy() & Qt::TabFocus)
            child->setFocusPolicy(Qt::FocusPolicy(child->focusPolicy() & ~Qt::TabFocus));
        child->installEventFilter(this);
    }
}

void TfrmHuevaneAbout::FormCreate()
{
    InstallHandPointCursor();
    Label5->setCursor(*HandPointCursor());
    Panel2->setColor(FlatWindowColor);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, FlatPaintColor(FlatWindowColor));
    setPalette(pal);
    ShowPhysicalMemory();
}

void TfrmHuevaneAbout::ShowPicture()
{
    // The scale is the one of the screen the window is on now: before the
    // window exists that is only a guess (the primary screen's), and it
    // changes when the window goes to a monitor of another scale.
    const qreal scale = devicePixelRatioF();
    const QPixmap shown = Image1->pixmap();
    const QPixmap picture = AboutPicture(scale);
    if (shown.isNull() || shown.devicePixelRatio() != picture.devicePixelRatio())
        Image1->setPixmap(picture);
}

void TfrmHuevaneAbout::setPhysicalMemorySource(PhysicalMemorySource source)
{
    MemorySource() = std::move(source);
}

std::uint64_t TfrmHuevaneAbout::SystemPhysicalMemory()
{
    struct sysinfo info {};
    if (sysinfo(&info) != 0)
        return 0;
    return std::uint64_t(info.totalram) * info.mem_unit;
}

QString TfrmHuevaneAbout::ContactText()
{
    return QStringLiteral("Orvik (") + ContactAddress + QLatin1Char(')');
}

QString TfrmHuevaneAbout::CopyrightText()
{
    return QStringLiteral("Copyright \u00A9 2003-2024 Orvik");
}

QString TfrmHuevaneAbout::MailLink()
{
    // No blank after the scheme: it would reach the mail program as a
    // leading "%20" of the address, a recipient that does not exist.
    return QStringLiteral("mailto:") + ContactAddress + QStringLiteral("?subject=OrvikHuevane");
}

void TfrmHuevaneAbout::ShowPhysicalMemory()
{
    // A 64-bit count: a 32-bit one would cap the figure at 4 GiB.
    const std::uint64_t bytes = MemorySource() ? MemorySource()() : SystemPhysicalMemory();
    Label7->setText(QString::number(bytes >> 10) + QStringLiteral(" KB"));
    Label7->adjustSize();
    Label7->move(MemoryRightEdge - Label7->width(), Label7->y());
    Label6->setAccessibleName(Label6->text() + QLatin1Char(' ') + Label7->text());
}

void TfrmHuevaneAbout::FormActivate()
{
    BtnSysClose->setFontColor(FlatWhite);
    RepaintWithoutErase(this);
}

void TfrmHuevaneAbout::FormDeactivate()
{
    BtnSysClose->setFontColor(FlatInactiveCaptionColor);
    RepaintWithoutErase(this);
}

void TfrmHuevaneAbout::BtnCloseClick()
{
    FlatSound1->Play();
    reject();
}

void TfrmHuevaneAbout::Label5Click()
{
    // Whether any program takes the link is the desktop's business.
    QDesktopServices::openUrl(QUrl(MailLink(), QUrl::StrictMode));
}

bool TfrmHuevaneAbout::FormKeyDown(int key, Qt::KeyboardModifiers)
{
    if (key != Qt::Key_Escape)
        return false;
    BtnCloseClick();
    return true;
}

void TfrmHuevaneAbout::setVisible(bool visible)
{
    if (visible && !isVisible())
        CentreOnScreen();
    QDialog::setVisible(visible);
}

void TfrmHuevaneAbout::CentreOnScreen()
{
    QScreen *screen = nullptr;
    if (QWidget *active = QApplication::activeWindow(); active && active != this)
        screen = active->screen();
    ::CentreOnScreen(this, screen ? screen : QGuiApplication::primaryScreen());
}

bool TfrmHuevaneAbout::event(QEvent *event)
{
    switch (event->type()) {
    case QEvent::WindowActivate:
        FormActivate();
        break;
    case QEvent::WindowDeactivate:
        FormDeactivate();
        break;
    case QEvent::Show:
    case QEvent::ScreenChangeInternal:
        ShowPicture();
        break;
    default:
        break;
    }
    return QDialog::event(event);
}

bool TfrmHuevaneAbout::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        // Every widget of the window is watched, so the window sees a key
        // before the control it goes to. Esc is taken at its first delivery.
        auto *key = static_cast<QKeyEvent *>(event);
        if (FormKeyDown(key->key(), key->modifiers()))
            return true;
    }
    return QDialog::eventFilter(watched, event);
}

void TfrmHuevaneAbout::paintEvent(QPaintEvent *)
{
    DrawWindowFrame(this);
}

void TfrmHuevaneAbout::keyPressEvent(QKeyEvent *event)
{
    // QDialog would close on Esc by itself and press a default button on
    // Enter; Esc is handled (with its click) by FormKeyDown, Enter does nothing.
    QWidget::keyPressEvent(event);
}
