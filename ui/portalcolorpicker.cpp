// SPDX-License-Identifier: MIT
// The colour dialog's portal picker: finds Qt's hidden picker button, asks the
// portal for PickColor without ever waiting on the bus, and takes the answer.
#include "ui/portalcolorpicker.h"

#include <QBoxLayout>
#include <QColor>
#include <QColorDialog>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>
#include <QGuiApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>

#include <cmath>

QBoxLayout *boxHolding(QLayout *layout, QWidget *widget)
{
    if (!layout)
        return nullptr;
    if (auto *box = qobject_cast<QBoxLayout *>(layout); box && box->indexOf(widget) >= 0)
        return box;
    for (int i = 0; i < layout->count(); ++i)
        if (QBoxLayout *box = boxHolding(layout->itemAt(i)->layout(), widget))
            return box;
    return nullptr;
}

namespace {

const QString PortalService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString PortalPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString ScreenshotInterface = QStringLiteral("org.freedesktop.portal.Screenshot");
const QString RequestInterface = QStringLiteral("org.freedesktop.portal.Request");
const QString ResponseSignal = QStringLiteral("Response");
const QString BusService = QStringLiteral("org.freedesktop.DBus");
const QString BusPath = QStringLiteral("/org/freedesktop/DBus");
// Request answers: 0 picked, 1 cancelled by the user, anything else failed.
constexpr uint ResponseCancelled = 1;
// PickColor came with version 2 of the Screenshot interface.
constexpr uint PickColorVersion = 2;

std::optional<bool> grabsScreenOverride;

// Qt's own texts, translated in Qt's context as Qt does.
QString pickText()
{
    return QColorDialog::tr("&Pick Screen Color");
}

QPushButton *findQtPickButton(QColorDialog *dialog)
{
    for (QPushButton *b : dialog->findChildren<QPushButton *>())
        if (b->text() == pickText())
            return b;
    return nullptr;
}

// The basic colour grid, right under which Qt puts its picker button.
QWidget *findBasicColors(QColorDialog *dialog)
{
    const QString text = QColorDialog::tr("&Basic colors");
    for (QLabel *label : dialog->findChildren<QLabel *>())
        if (label->text() == text)
            return label->buddy();
    return nullptr;
}

// The portal's name for window: "x11:<hex XID>" on X11, else "" (the portal
// then places its own interaction by itself).
QString parentWindowId(QWidget *window)
{
    if (window && QGuiApplication::platformName() == QLatin1String("xcb"))
        return QStringLiteral("x11:") + QString::number(window->window()->winId(), 16);
    return QString();
}

// A PickColor result's "color" (three doubles in 0..1) as the nearest 8-bit
// colour; nullopt for anything else.
std::optional<QColor> colorFromResults(const QVariantMap &results)
{
    const QVariant value = results.value(QStringLiteral("color"));
    if (value.metaType() != QMetaType::fromType<QDBusArgument>())
        return std::nullopt;
    const auto arg = value.value<QDBusArgument>();
    if (arg.currentSignature() != QLatin1String("(ddd)"))
        return std::nullopt;
    double rgb[3] = {};
    arg.beginStructure();
    arg >> rgb[0] >> rgb[1] >> rgb[2];
    arg.endStructure();
    int channel[3] = {};
    for (int i = 0; i < 3; ++i) {
        if (!(rgb[i] >= 0.0 && rgb[i] <= 1.0)) // also refuses NaN
            return std::nullopt;
        channel[i] = int(std::lround(rgb[i] * 255.0));
    }
    return QColor(channel[0], channel[1], channel[2]);
}

} // namespace

TPortalColorPicker *TPortalColorPicker::attach(QColorDialog *dialog)
{
    // Where the platform cannot grab the screen, Qt leaves its button out of
    // the dialog (or hides it); where it can, Qt's own picker serves.
    QPushButton *qtButton = findQtPickButton(dialog);
    if (qtButton && grabsScreenOverride == false)
        qtButton->hide();
    if (grabsScreenOverride.value_or(qtButton && !qtButton->isHidden()))
        return nullptr;
    QWidget *anchor = findBasicColors(dialog);
    if (!anchor || !boxHolding(dialog->layout(), anchor))
        return nullptr;
    if (!QDBusConnection::sessionBus().isConnected())
        return nullptr;
    auto *picker = new TPortalColorPicker(dialog, anchor);
    picker->queryVersion();
    return picker;
}

void TPortalColorPicker::setPlatformGrabsScreenOverride(std::optional<bool> grabs)
{
    grabsScreenOverride = grabs;
}

TPortalColorPicker::TPortalColorPicker(QColorDialog *dialog, QWidget *anchor)
    : QObject(dialog), m_dialog(dialog), m_anchor(anchor)
{
    // A pick still open when the dialog closes is dropped with it.
    connect(dialog, &QDialog::finished, this, [this] {
        cancelPick();
        if (m_note)
            m_note->close();
    });
}

TPortalColorPicker::~TPortalColorPicker()
{
    // Runs while the dialog is being destroyed: touches only the bus and
    // members of its own.
    cancelPick();
}

QMessageBox *TPortalColorPicker::failureNote() const
{
    return m_note;
}

void TPortalColorPicker::queryVersion()
{
    QDBusMessage get = QDBusMessage::createMethodCall(PortalService, PortalPath,
                                                      QStringLiteral("org.freedesktop.DBus.Properties"),
                                                      QStringLiteral("Get"));
    get << ScreenshotInterface << QStringLiteral("version");
    auto *call = new QDBusPendingCallWatcher(QDBusConnection::sessionBus().asyncCall(get), this);
    connect(call, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher *call) {
        call->deleteLater();
        const QDBusPendingReply<QDBusVariant> reply = *call;
        const QVariant version = reply.isError() ? QVariant() : reply.value().variant();
        if (version.metaType() == QMetaType::fromType<uint>() && version.toUInt() >= PickColorVersion) {
            addButton();
        } else {
            m_state = State::Unavailable;
        }
    });
}

void TPortalColorPicker::addButton()
{
    QBoxLayout *box = boxHolding(m_dialog->layout(), m_anchor);
    if (!box) {
        m_state = State::Unavailable;
        return;
    }
    m_button = new QPushButton(pickText(), m_dialog);
    m_button->setObjectName(QStringLiteral("portalPickScreenColorButton"));
    box->insertWidget(box->indexOf(m_anchor) + 1, m_button);
    QWidget::setTabOrder(m_anchor, m_button);
    // The layout would only show it on a later turn of the event loop.
    m_button->show();
    connect(m_button, &QPushButton::clicked, this, &TPortalColorPicker::pick);
    // A portal that leaves the bus takes its pending requests with it. As in
    // subscribe, no sender filter, so nothing waits on the bus.
    QDBusConnection::sessionBus().connect(QString(), BusPath, BusService, QStringLiteral("NameOwnerChanged"),
                                          {PortalService}, QString(), this,
                                          SLOT(onPortalOwnerChanged(QString, QString, QString)));
    m_state = State::Ready;
}

void TPortalColorPicker::pick()
{
    // A pick still pending may never be answered (a stuck desktop): pressing
    // again gives it up and asks anew.
    cancelPick();
    if (m_state != State::Ready)
        return;
    QDBusConnection bus = QDBusConnection::sessionBus();
    // The portal answers on a request object named after our connection and
    // this token; listen there before asking, or a quick answer is lost.
    static uint counter = 0;
    const QString token = QStringLiteral("orvhuevane%1").arg(++counter);
    QString sender = bus.baseService().mid(1);
    sender.replace(QLatin1Char('.'), QLatin1Char('_'));
    subscribe(PortalPath + QStringLiteral("/request/") + sender + QLatin1Char('/') + token);

    QDBusMessage call = QDBusMessage::createMethodCall(PortalService, PortalPath, ScreenshotInterface,
                                                       QStringLiteral("PickColor"));
    call << parentWindowId(m_dialog) << QVariantMap{{QStringLiteral("handle_token"), token}};
    m_call = new QDBusPendingCallWatcher(bus.asyncCall(call), this);
    connect(m_call, &QDBusPendingCallWatcher::finished, this, &TPortalColorPicker::onPickColorReply);
    m_state = State::Picking;
}

void TPortalColorPicker::onPickColorReply(QDBusPendingCallWatcher *call)
{
    call->deleteLater();
    if (call != m_call)
        return;
    m_call = nullptr;
    const QDBusPendingReply<QDBusObjectPath> reply = *call;
    if (reply.isError()) {
        failPick();
        return;
    }
    // Portals before request handles answer on a path of their own choosing.
    const QString path = reply.value().path();
    if (path != m_subscribed)
        subscribe(path);
}

void TPortalColorPicker::onResponse(uint response, const QVariantMap &results, const QDBusMessage &message)
{
    if (m_state != State::Picking || message.path() != m_subscribed)
        return;
    if (response == ResponseCancelled) {
        endPick();
        return;
    }
    if (response != 0) {
        failPick();
        return;
    }
    endPick();
    if (const std::optional<QColor> color = colorFromResults(results))
        m_dialog->setCurrentColor(*color);
}

void TPortalColorPicker::subscribe(const QString &path)
{
    unsubscribe();
    // No sender filter: matching a well-known name makes QtDBus look up its
    // owner with a blocking call. The request path is ours alone.
    QDBusConnection::sessionBus().connect(QString(), path, RequestInterface, ResponseSignal, this,
                                          SLOT(onResponse(uint, QVariantMap, QDBusMessage)));
    m_subscribed = path;
}

void TPortalColorPicker::unsubscribe()
{
    if (m_subscribed.isEmpty())
        return;
    QDBusConnection::sessionBus().disconnect(QString(), m_subscribed, RequestInterface, ResponseSignal, this,
                                             SLOT(onResponse(uint, QVariantMap, QDBusMessage)));
    m_subscribed.clear();
}

void TPortalColorPicker::onPortalOwnerChanged(const QString &name, const QString &oldOwner, const QString &)
{
    // The portal that took the request has gone (or been replaced).
    if (m_state == State::Picking && name == PortalService && !oldOwner.isEmpty())
        failPick();
}

void TPortalColorPicker::endPick()
{
    unsubscribe();
    delete m_call;
    m_state = State::Ready;
}

void TPortalColorPicker::failPick()
{
    endPick();
    if (m_note)
        return;
    // Over the dialog, which stays usable behind it once it is closed.
    m_note = new QMessageBox(QMessageBox::Warning, m_dialog->windowTitle(),
                             tr("The desktop could not pick a colour."), QMessageBox::Ok, m_dialog);
    m_note->setTextFormat(Qt::PlainText);
    m_note->setAttribute(Qt::WA_DeleteOnClose);
    m_note->open();
}

void TPortalColorPicker::cancelPick()
{
    if (m_state != State::Picking)
        return;
    // Ends the portal's own interaction; no answer is awaited.
    QDBusMessage close = QDBusMessage::createMethodCall(PortalService, m_subscribed, RequestInterface,
                                                       QStringLiteral("Close"));
    close.setAutoStartService(false);
    QDBusConnection::sessionBus().send(close);
    unsubscribe();
    delete m_call;
    m_state = State::Ready;
}
