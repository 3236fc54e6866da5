// SPDX-License-Identifier: MIT
// The colour dialog's screen picker through the desktop portal, against a
// fake portal on a private session bus, with the platform's own screen
// grabbing reported as unavailable (as on Wayland) unless a case says so.
#include "fakeportal.h"

#include "ui/HuevaneApplication.h"
#include "ui/HuevaneMain.h"
#include "ui/HuevaneMainControls.h"
#include "ui/flat/flat.h"
#include "ui/portalcolorpicker.h"

#include <QBoxLayout>
#include <QColorDialog>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDialogButtonBox>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>

using huevane::TColor;
using Action = std::function<void(QColorDialog *, TPortalColorPicker *)>;
using Rgb = std::array<double, 3>;

Q_DECLARE_METATYPE(std::optional<Rgb>)

namespace {

const QString PickText = QStringLiteral("&Pick Screen Color");

QList<QPushButton *> visiblePickButtons(QColorDialog *dialog)
{
    QList<QPushButton *> found;
    for (QPushButton *b : dialog->findChildren<QPushButton *>())
        if (b->text() == PickText && b->isVisible())
            found.append(b);
    return found;
}

} // namespace

class TestPortalColorPicker : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;
    QProcess m_daemon;
    QString m_address;
    std::unique_ptr<FakePortal> m_portal;
    std::unique_ptr<TfrmHuevaneMain> m_form;
    QObject *m_watchers = nullptr;
    bool m_actionRan = false;
    int m_lateResponses = 0;
    std::optional<bool> m_grabs; // what the picker is told of the platform's grabbing

    static bool onWayland() { return QGuiApplication::platformName().startsWith(QLatin1String("wayland")); }

    // Presses the colour panel and runs action inside the dialog's loop once
    // the picker has heard from the portal; a dialog still open afterwards is
    // cancelled, so a failing check cannot leave the loop running.
    void runDialog(const Action &action)
    {
        m_actionRan = false;
        auto *timer = new QTimer(m_watchers);
        connect(timer, &QTimer::timeout, timer, [this, timer, action] {
            QColorDialog *dialog = nullptr;
            for (QWidget *w : QApplication::topLevelWidgets())
                if (auto *d = qobject_cast<QColorDialog *>(w); d && d->isVisible())
                    dialog = d;
            if (!dialog)
                return;
            auto *picker = dialog->findChild<TPortalColorPicker *>();
            if (picker && picker->state() == TPortalColorPicker::State::Querying)
                return;
            timer->stop();
            timer->deleteLater();
            m_actionRan = true;
            action(dialog, picker);
            if (dialog->isVisible())
                dialog->reject();
        });
        timer->start(20);
        QTest::mouseClick(m_form->pnlColor, Qt::LeftButton);
        QVERIFY(m_actionRan);
    }

    // Presses the portal button of a dialog where it should be ready.
    static bool startPick(TPortalColorPicker *picker)
    {
        if (!picker || picker->state() != TPortalColorPicker::State::Ready || !picker->button())
            return false;
        QTest::mouseClick(picker->button(), Qt::LeftButton);
        // The press has returned: nothing waited for the portal's answer.
        return picker->state() == TPortalColorPicker::State::Picking;
    }

    // The failure note over the dialog, if one is shown: its text, plain.
    static QString noteShown(QColorDialog *dialog, TPortalColorPicker *picker)
    {
        QMessageBox *note = picker->failureNote();
        if (!note || !note->isVisible())
            return QString();
        if (note->parentWidget() != dialog || note->textFormat() != Qt::PlainText)
            return QStringLiteral("misplaced");
        return note->text();
    }

    static void pressOk(QColorDialog *dialog)
    {
        auto *box = dialog->findChild<QDialogButtonBox *>();
        QVERIFY(box);
        QTest::mouseClick(box->button(QDialogButtonBox::Ok), Qt::LeftButton);
    }

public slots:
    void countLateResponse() { ++m_lateResponses; }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        // A bus of our own with nothing to start on demand, so no portal of the
        // machine can ever answer.
        const QString config = m_dir.filePath(QStringLiteral("bus.conf"));
        QFile file(config);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
                   " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
                   "<busconfig><type>session</type>"
                   "<listen>unix:dir="
                   + m_dir.path().toUtf8()
                   + "</listen><auth>EXTERNAL</auth>"
                     "<policy context=\"default\"><allow send_destination=\"*\" eavesdrop=\"true\"/>"
                     "<allow eavesdrop=\"true\"/><allow own=\"*\"/></policy></busconfig>\n");
        file.close();
        m_daemon.start(QStringLiteral("dbus-daemon"),
                       {QStringLiteral("--config-file=") + config, QStringLiteral("--nofork"),
                        QStringLiteral("--print-address")});
        QVERIFY2(m_daemon.waitForStarted(30000), "dbus-daemon does not start");
        while (!m_daemon.canReadLine() && m_daemon.waitForReadyRead(30000)) {
        }
        m_address = QString::fromUtf8(m_daemon.readLine()).trimmed();
        QVERIFY2(!m_address.isEmpty(), m_daemon.readAllStandardError().constData());
        // The session bus is first opened by the picker, after this.
        qputenv("DBUS_SESSION_BUS_ADDRESS", m_address.toUtf8());
        QVERIFY(QDBusConnection::sessionBus().isConnected());
        // Wayland itself cannot grab; elsewhere the picker is told so.
        if (!onWayland())
            m_grabs = false;
        TPortalColorPicker::setPlatformGrabsScreenOverride(m_grabs);
    }

    void cleanupTestCase()
    {
        TPortalColorPicker::setPlatformGrabsScreenOverride(std::nullopt);
        m_daemon.kill();
        m_daemon.waitForFinished(30000);
    }

    void init()
    {
        huevane::SetSystemColorLookup(huevane::StandardSystemColor);
        TFlatSound::setPlayHook([] {});
        THuevaneApplication::setErrorBoxHook([](const QString &, const QString &text) { QFAIL(qPrintable(text)); });
        m_watchers = new QObject(this);
        QFile::remove(qEnvironmentVariable("XDG_CONFIG_HOME") + QStringLiteral("/Orvik/OrvikHuevane.conf"));
        m_form = std::make_unique<TfrmHuevaneMain>();
        frmHuevaneMain = m_form.get();
        m_form->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_form.get()));
        m_form->SetColor(0x00102030);
    }

    void cleanup()
    {
        delete m_watchers;
        m_watchers = nullptr;
        m_form.reset();
        frmHuevaneMain = nullptr;
        m_portal.reset();
        TPortalColorPicker::setPlatformGrabsScreenOverride(m_grabs);
        TFlatSound::setPlayHook({});
        THuevaneApplication::setErrorBoxHook({});
    }

    // Which "Pick Screen Color" button the dialog shows: the portal's where
    // the platform cannot grab and a portal with PickColor is there, Qt's own
    // where the platform can grab, none otherwise.
    void buttonShown_data()
    {
        QTest::addColumn<int>("portalVersion"); // 0: no portal on the bus
        QTest::addColumn<bool>("platformGrabs");
        QTest::addColumn<QString>("shown"); // "portal", "qt" or ""
        QTest::newRow("no portal") << 0 << false << "";
        QTest::newRow("portal version 1") << 1 << false << "";
        QTest::newRow("portal version 2") << 2 << false << "portal";
        QTest::newRow("portal version 4") << 4 << false << "portal";
        QTest::newRow("platform grabs, portal there") << 2 << true << "qt";
    }

    void buttonShown()
    {
        QFETCH(int, portalVersion);
        QFETCH(bool, platformGrabs);
        QFETCH(QString, shown);
        if (platformGrabs && onWayland())
            QSKIP("The Wayland platform cannot grab the screen");
        if (portalVersion > 0) {
            m_portal = std::make_unique<FakePortal>(m_address);
            QVERIFY(m_portal->isRegistered());
            m_portal->version = uint(portalVersion);
        }
        if (platformGrabs)
            TPortalColorPicker::setPlatformGrabsScreenOverride(true);
        runDialog([&](QColorDialog *d, TPortalColorPicker *picker) {
            const QList<QPushButton *> buttons = visiblePickButtons(d);
            QCOMPARE(buttons.size(), shown.isEmpty() ? 0 : 1);
            QCOMPARE(picker != nullptr, !platformGrabs);
            if (shown == QLatin1String("portal")) {
                QCOMPARE(picker->state(), TPortalColorPicker::State::Ready);
                QCOMPARE(buttons[0], picker->button());
                // In Qt's place: right under the basic colours, next in the Tab chain.
                QWidget *basic = nullptr;
                for (QLabel *label : d->findChildren<QLabel *>())
                    if (label->text() == QLatin1String("&Basic colors"))
                        basic = label->buddy();
                QVERIFY(basic);
                QBoxLayout *box = boxHolding(d->layout(), basic);
                QVERIFY(box);
                QCOMPARE(box->indexOf(picker->button()), box->indexOf(basic) + 1);
                QCOMPARE(basic->nextInFocusChain(), picker->button());
            } else if (picker) {
                QCOMPARE(picker->state(), TPortalColorPicker::State::Unavailable);
            }
        });
        if (m_portal)
            QCOMPARE(m_portal->versionQueries(), platformGrabs ? 0 : 1);
        QCOMPARE(m_form->Color(), 0x00102030);
    }

    // What the portal answers and what the dialog then shows and OK takes.
    void answers_data()
    {
        QTest::addColumn<uint>("response");
        QTest::addColumn<std::optional<Rgb>>("rgb");
        QTest::addColumn<bool>("ownHandlePath");
        QTest::addColumn<TColor>("taken"); // what OK gives the panel
        QTest::addColumn<bool>("noted");   // the failure note comes up
        const TColor unchanged = 0x00102030;
        const double nan = std::numeric_limits<double>::quiet_NaN();
        // 0.5 * 255 = 127.5 and 0.25 * 255 = 63.75 round up, 0.498 * 255 = 126.99 too.
        QTest::newRow("picked") << 0u << std::optional<Rgb>(Rgb{0.5, 0.25, 1.0}) << false << 0x00FF4080 << false;
        QTest::newRow("picked, rounding") << 0u << std::optional<Rgb>(Rgb{0.498, 0.001, 0.999}) << false
                                          << 0x00FF007F << false;
        QTest::newRow("picked, black") << 0u << std::optional<Rgb>(Rgb{0, 0, 0}) << false << 0x00000000 << false;
        QTest::newRow("picked, portal's own request path")
            << 0u << std::optional<Rgb>(Rgb{1, 1, 1}) << true << 0x00FFFFFF << false;
        QTest::newRow("cancelled") << 1u << std::optional<Rgb>(Rgb{1, 1, 1}) << false << unchanged << false;
        QTest::newRow("failed") << 2u << std::optional<Rgb>() << false << unchanged << true;
        QTest::newRow("failed, portal's own request path") << 2u << std::optional<Rgb>() << true << unchanged << true;
        QTest::newRow("failed with a colour") << 2u << std::optional<Rgb>(Rgb{1, 1, 1}) << false << unchanged
                                              << true;
        QTest::newRow("no colour") << 0u << std::optional<Rgb>() << false << unchanged << false;
        QTest::newRow("channel above 1") << 0u << std::optional<Rgb>(Rgb{1.5, 0, 0}) << false << unchanged << false;
        QTest::newRow("channel below 0") << 0u << std::optional<Rgb>(Rgb{0, -0.1, 0}) << false << unchanged << false;
        QTest::newRow("channel NaN") << 0u << std::optional<Rgb>(Rgb{0, 0, nan}) << false << unchanged << false;
    }

    void answers()
    {
        QFETCH(uint, response);
        QFETCH(std::optional<Rgb>, rgb);
        QFETCH(bool, ownHandlePath);
        QFETCH(TColor, taken);
        QFETCH(bool, noted);
        m_portal = std::make_unique<FakePortal>(m_address);
        QVERIFY(m_portal->isRegistered());
        m_portal->answer = FakePortal::Answer::Hold;
        m_portal->ownHandlePath = ownHandlePath;
        const QString notation = m_form->edHtml->text();
        TColorDialogComponent::CustomColors custom;
        custom.fill(qRgb(255, 255, 255));
        custom[2] = qRgb(7, 8, 9);
        m_form->ColorDialog1->setCustomColors(custom);
        runDialog([&](QColorDialog *d, TPortalColorPicker *picker) {
            // The dialog opens as ever: the panel's colour, our custom colours.
            QCOMPARE(d->currentColor(), QColor(0x30, 0x20, 0x10));
            QCOMPARE(QColorDialog::customColor(2).rgb(), qRgb(7, 8, 9));
            QVERIFY(startPick(picker));
            // A pending pick leaves the button pressable, to ask again.
            QVERIFY(picker->button()->isEnabled());
            QTRY_COMPARE_WITH_TIMEOUT(m_portal->picks().size(), 1, 30000);
            const FakePortal::Pick pick = m_portal->picks().constFirst();
            QCOMPARE(pick.parentWindow, QString()); // no X11 window to name
            QCOMPARE(pick.options.keys(), QStringList{QStringLiteral("handle_token")});
            QVERIFY(!pick.options.value(QStringLiteral("handle_token")).toString().isEmpty());
            // The portal answers where it said it would; the picker listens
            // there before the answer can come.
            QTRY_COMPARE_WITH_TIMEOUT(picker->requestPath(), pick.handle, 30000);
            m_portal->respond(response, rgb);
            QTRY_COMPARE_WITH_TIMEOUT(picker->state(), TPortalColorPicker::State::Ready, 30000);
            QVERIFY(picker->button()->isEnabled());
            QCOMPARE(d->currentColor().rgb(), TColorToQColor(taken).rgb());
            QCOMPARE(noteShown(d, picker), noted ? QStringLiteral("The desktop could not pick a colour.") : QString());
            if (noted)
                picker->failureNote()->close();
            pressOk(d);
        });
        QCOMPARE(m_form->Color(), taken);
        QCOMPARE(m_form->edHtml->text(), notation);
        QVERIFY(m_form->ColorDialog1->customColors() == custom);
        QVERIFY(m_portal->closed().isEmpty());
    }

    // A pick still pending when the dialog closes (OK or Cancel) is closed at
    // the portal; its late answer changes nothing, and the next dialog picks
    // afresh.
    void pendingPickWhenDialogCloses_data()
    {
        QTest::addColumn<bool>("ok");
        QTest::newRow("OK") << true;
        QTest::newRow("cancel") << false;
    }

    void pendingPickWhenDialogCloses()
    {
        QFETCH(bool, ok);
        m_portal = std::make_unique<FakePortal>(m_address);
        QVERIFY(m_portal->isRegistered());
        m_portal->answer = FakePortal::Answer::Hold;
        runDialog([&](QColorDialog *d, TPortalColorPicker *picker) {
            QVERIFY(startPick(picker));
            QTRY_COMPARE_WITH_TIMEOUT(m_portal->picks().size(), 1, 30000);
            // The dialog goes on working meanwhile.
            d->setCurrentColor(QColor(1, 2, 3));
            if (ok)
                pressOk(d);
            else
                d->reject();
        });
        const TColor afterClose = ok ? 0x00030201 : 0x00102030;
        QCOMPARE(m_form->Color(), afterClose);
        const QString handle = m_portal->picks().constFirst().handle;
        QTRY_COMPARE_WITH_TIMEOUT(m_portal->closed(), QList<QString>{handle}, 30000);

        // A late answer all the same: it reaches this process and is dropped.
        m_lateResponses = 0;
        QVERIFY(QDBusConnection::sessionBus().connect(QString(), handle,
                                                      QStringLiteral("org.freedesktop.portal.Request"),
                                                      QStringLiteral("Response"), this, SLOT(countLateResponse())));
        m_portal->respond(0, Rgb{1, 1, 1});
        QTRY_COMPARE_WITH_TIMEOUT(m_lateResponses, 1, 30000);
        QDBusConnection::sessionBus().disconnect(QString(), handle, QStringLiteral("org.freedesktop.portal.Request"),
                                                 QStringLiteral("Response"), this, SLOT(countLateResponse()));
        QCoreApplication::processEvents();
        QCOMPARE(m_form->Color(), afterClose);

        m_portal->answer = FakePortal::Answer::Color;
        m_portal->color = {0, 0, 1};
        runDialog([&](QColorDialog *d, TPortalColorPicker *picker) {
            QVERIFY(startPick(picker));
            QTRY_COMPARE_WITH_TIMEOUT(d->currentColor(), QColor(0, 0, 255), 30000);
            pressOk(d);
        });
        QCOMPARE(m_form->Color(), 0x00FF0000);
        QCOMPARE(m_portal->picks().size(), 2);
        QVERIFY(m_portal->picks()[1].options.value(QStringLiteral("handle_token"))
                != m_portal->picks()[0].options.value(QStringLiteral("handle_token")));
    }

    // A pick that cannot even start (an error reply), or whose portal leaves
    // the bus before answering, is said in the note; the button comes back
    // at once and the next press asks the portal afresh.
    void failedPickIsSaid_data()
    {
        QTest::addColumn<bool>("portalLeaves"); // else the portal refuses the call
        QTest::newRow("error reply") << false;
        QTest::newRow("portal leaves the bus") << true;
    }

    void failedPickIsSaid()
    {
        QFETCH(bool, portalLeaves);
        m_portal = std::make_unique<FakePortal>(m_address);
        QVERIFY(m_portal->isRegistered());
        m_portal->answer = portalLeaves ? FakePortal::Answer::Hold : FakePortal::Answer::Error;
        runDialog([&](QColorDialog *d, TPortalColorPicker *picker) {
            QVERIFY(startPick(picker));
            if (portalLeaves) {
                QTRY_COMPARE_WITH_TIMEOUT(m_portal->picks().size(), 1, 30000);
                QTRY_COMPARE_WITH_TIMEOUT(picker->requestPath(), m_portal->picks().constFirst().handle, 30000);
                m_portal.reset();
            }
            QTRY_COMPARE_WITH_TIMEOUT(picker->state(), TPortalColorPicker::State::Ready, 30000);
            QCOMPARE(noteShown(d, picker), QStringLiteral("The desktop could not pick a colour."));
            QVERIFY(picker->requestPath().isEmpty());
            picker->failureNote()->close();
            QTRY_VERIFY(!picker->failureNote());

            // A portal there again picks as ever.
            if (!m_portal)
                m_portal = std::make_unique<FakePortal>(m_address);
            QVERIFY(m_portal->isRegistered());
            m_portal->answer = FakePortal::Answer::Color;
            m_portal->color = {1, 0, 0};
            QVERIFY(startPick(picker));
            QTRY_COMPARE_WITH_TIMEOUT(d->currentColor(), QColor(255, 0, 0), 30000);
            QCOMPARE(noteShown(d, picker), QString());
            pressOk(d);
        });
        QCOMPARE(m_form->Color(), 0x000000FF);
    }

    // Pressing the button while a pick is still pending closes that request
    // and asks anew; only the new request's answer counts, and the old one
    // answering late changes nothing.
    void pressWhilePendingAsksAnew()
    {
        m_portal = std::make_unique<FakePortal>(m_address);
        QVERIFY(m_portal->isRegistered());
        m_portal->answer = FakePortal::Answer::Hold;
        runDialog([&](QColorDialog *d, TPortalColorPicker *picker) {
            QVERIFY(startPick(picker));
            QTRY_COMPARE_WITH_TIMEOUT(m_portal->picks().size(), 1, 30000);
            const QString first = m_portal->picks()[0].handle;
            QTRY_COMPARE_WITH_TIMEOUT(picker->requestPath(), first, 30000);
            QTest::mouseClick(picker->button(), Qt::LeftButton);
            QCOMPARE(picker->state(), TPortalColorPicker::State::Picking);
            QTRY_COMPARE_WITH_TIMEOUT(m_portal->closed(), QList<QString>{first}, 30000);
            QTRY_COMPARE_WITH_TIMEOUT(m_portal->picks().size(), 2, 30000);
            const QString second = m_portal->picks()[1].handle;
            QVERIFY(second != first);
            QTRY_COMPARE_WITH_TIMEOUT(picker->requestPath(), second, 30000);

            // The first request answers after all, before the second: ignored.
            m_portal->respond(2, std::nullopt, 0);
            m_portal->respond(0, Rgb{0, 1, 0});
            QTRY_COMPARE_WITH_TIMEOUT(d->currentColor(), QColor(0, 255, 0), 30000);
            QCOMPARE(picker->state(), TPortalColorPicker::State::Ready);
            QCOMPARE(noteShown(d, picker), QString());
            pressOk(d);
        });
        QCOMPARE(m_form->Color(), 0x0000FF00);
        QCOMPARE(m_portal->closed().size(), 1);
    }
};

int main(int argc, char **argv)
{
    QTemporaryDir config;
    if (!config.isValid())
        return 2;
    qputenv("XDG_CONFIG_HOME", config.path().toLocal8Bit());
    THuevaneApplication app(argc, argv);
    TestPortalColorPicker test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_portalcolorpicker.moc"
