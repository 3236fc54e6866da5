// SPDX-License-Identifier: MIT
// The application shell as the desktop sees it: the desktop file name is the
// installed entry's name without ".desktop", while the name and organisation
// that the settings and the version data use stay as they were; and what the
// command line asks for, the line a start without a display ends with, and
// Qt's Wayland decorations switched off only until a window is exposed.
#include "ui/HuevaneApplication.h"
#include "ui/commandline.h"
#include "ui/displayfailure.h"
#include "ui/waylanddecorations.h"

#include <QFileInfo>
#include <QSettings>
#include <QTest>
#include <QWidget>

#include <vector>

namespace {

// Reads args as the program's arguments after argv[0].
CommandLine Read(const char *program, const QStringList &args)
{
    // Owns the text that argv points into, so it has to stay alive and unchanged until
    // ReadCommandLine returns.
    std::vector<QByteArray> bytes{QByteArray(program)};
    for (const QString &arg : args)
        bytes.push_back(arg.toUtf8());
    std::vector<const char *> argv;
    for (const QByteArray &b : bytes)
        argv.push_back(b.constData());
    // Ends the array with a null pointer as main's argv does. The count passed below leaves it
    // out: two arguments give a count of 3 and four pointers.
    argv.push_back(nullptr);
    return ReadCommandLine(int(bytes.size()), argv.data());
}

} // namespace

// Covers the shell's parts one by one. The identity tests read the static names that the
// application object in main has set; the command line and message tests pass plain values to
// functions and compare what comes back; the decorations test works on the real environment of
// this process and on a real window.
class ShellTest : public QObject {
    Q_OBJECT
private slots:
    void desktopFileNameIsTheEntrysName()
    {
        const QFileInfo entry(QStringLiteral(HUEVANE_DESKTOP_ENTRY));
        // Checked first, because QSettings reads a missing file as an empty one and the later
        // comparisons would then hide the cause.
        QVERIFY2(entry.exists(), qPrintable(entry.filePath()));
        // Only the last suffix is dropped, so the dots inside the name stay; baseName() would stop
        // at the first dot and give "org".
        QCOMPARE(QGuiApplication::desktopFileName(), entry.completeBaseName());
        QCOMPARE(QGuiApplication::desktopFileName(), QStringLiteral("org.orvik.OrvHuevane"));

        // A desktop entry has the group and key=value layout of an INI file, so QSettings can read
        // it.
        QSettings desktop(entry.filePath(), QSettings::IniFormat);
        desktop.beginGroup(QStringLiteral("Desktop Entry"));
        QCOMPARE(desktop.value(QStringLiteral("Icon")).toString(), entry.completeBaseName());
        // X11 window class: the application name.
        QCOMPARE(desktop.value(QStringLiteral("StartupWMClass")).toString(), QCoreApplication::applicationName());
    }

    void settingsIdentityUnchanged()
    {
        // QSettings finds a user's stored settings by organisation and application name; changing
        // either one would make the program start with none.
        QCOMPARE(QCoreApplication::applicationName(), QStringLiteral("OrvHuevane"));
        QCOMPARE(QCoreApplication::organizationName(), QStringLiteral("Orvik"));
        QCOMPARE(QCoreApplication::applicationVersion(), QStringLiteral("1.3.0.0"));
        QCOMPARE(QString::fromStdString(VersionText()), QStringLiteral("OrvHuevane 1.3.0.0\n"));
    }

    // Rows for the requests without a text. Each gives the arguments after argv[0] and the request
    // expected from them.
    void parseCommandLine_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("request");
        // Plain ints go through the test table without registering the enum as a meta type.
        const int run = int(CommandLineRequest::Run), help = int(CommandLineRequest::Help),
                  version = int(CommandLineRequest::Version);
        QTest::newRow("none") << QStringList{} << run;
        QTest::newRow("--version") << QStringList{"--version"} << version;
        QTest::newRow("--help") << QStringList{"--help"} << help;
        QTest::newRow("first wins") << QStringList{"--version", "--help"} << version;
        // Arguments that are not known are passed over without an error, since they may be meant
        // for Qt.
        QTest::newRow("others ignored") << QStringList{"-platform", "offscreen", "x", "--help"} << help;
        QTest::newRow("Qt's options") << QStringList{"-style", "fusion", "-reverse"} << run;
        // Names match whole and in exact case: a prefix, a short form, an added value or capitals
        // do not count.
        QTest::newRow("not abbreviated") << QStringList{"--vers", "-h", "-v", "--help=x", "--HELP"} << run;
        // A bare "--" ends the options, so what follows is not looked at.
        QTest::newRow("after --") << QStringList{"--", "--version"} << run;
        QTest::newRow("help after a conversion") << QStringList{"--html", "#000000", "--help"} << help;
    }

    void parseCommandLine()
    {
        QFETCH(QStringList, args);
        QFETCH(int, request);
        // argv[0] is never an option.
        QCOMPARE(int(Read("--version", args).request), request);
    }

    // Rows for the conversions, which carry a text, and for the errors, where the text is the
    // message to show.
    void readCommandLine_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("request");
        QTest::addColumn<QString>("text");
        const int run = int(CommandLineRequest::Run), help = int(CommandLineRequest::Help),
                  delphi = int(CommandLineRequest::FromDelphi), html = int(CommandLineRequest::FromHtml),
                  decimal = int(CommandLineRequest::FromDecimal), usage = int(CommandLineRequest::UsageError);
        QTest::newRow("next argument") << QStringList{"--html", "#00FF80"} << html << "#00FF80";
        // What follows "=" is taken as it stands, even when it starts with a dash.
        QTest::newRow("after =") << QStringList{"--decimal=-1"} << decimal << "-1";
        // Split at the first "=" only: "--delphi==a=b" leaves "=a=b".
        QTest::newRow("= kept after the first") << QStringList{"--delphi==a=b"} << delphi << "=a=b";
        // An empty text is still a text. Only an option with nothing after it, as in "no text"
        // below, is an error.
        QTest::newRow("empty after =") << QStringList{"--html="} << html << "";
        QTest::newRow("empty argument") << QStringList{"--html", ""} << html << "";
        // The argument after a conversion is consumed as its text without being looked at, so
        // --help is not a request here.
        QTest::newRow("an option as text") << QStringList{"--delphi", "--help"} << delphi << "--help";
        // Taken as the text of --decimal, "--" does not end the options; --help is still read and
        // wins.
        QTest::newRow("-- as text") << QStringList{"--decimal", "--", "--help"} << help << "";
        QTest::newRow("others ignored") << QStringList{"-x", "--HTML", "y", "--htm", "--decimal", "7"} << decimal
                                        << "7";
        QTest::newRow("after --") << QStringList{"--", "--html", "x"} << run << "";
        QTest::newRow("no text") << QStringList{"--html"} << usage << "--html needs a text";
        QTest::newRow("two") << QStringList{"--html", "x", "--decimal=1"} << usage
                             << "--html and --decimal given; convert one text at a time";
        // The second --html is already an error, so the missing text of --delphi is not the one
        // reported.
        QTest::newRow("first error told") << QStringList{"--html", "x", "--html", "y", "--delphi"} << usage
                                          << "--html and --html given; convert one text at a time";
        // Help is found even after two conversions have clashed, and no error text is left behind.
        QTest::newRow("help wins over an error") << QStringList{"--decimal=1", "--decimal=2", "--help"} << help << "";
    }

    void readCommandLine()
    {
        QFETCH(QStringList, args);
        QFETCH(int, request);
        QFETCH(QString, text);
        const CommandLine line = Read("orvhuevane", args);
        QCOMPARE(int(line.request), request);
        QCOMPARE(QString::fromStdString(line.text), text);
    }

    void noDisplayMessage_data()
    {
        // The platforms that were tried, the values of DISPLAY, WAYLAND_DISPLAY and
        // QT_QPA_PLATFORM, and the message without its common start.
        QTest::addColumn<QStringList>("tried");
        QTest::addColumn<QString>("display");
        QTest::addColumn<QString>("wayland");
        QTest::addColumn<QString>("platform");
        QTest::addColumn<QString>("message");
        // An empty column stands for a variable that is not set.
        QTest::newRow("nothing set") << QStringList{} << "" << "" << ""
                                     << "DISPLAY is not set and WAYLAND_DISPLAY is not set";
        // What was tried is told first; the display that was not tried follows.
        QTest::newRow("X does not answer") << QStringList{"xcb"} << ":199" << "" << ""
                                           << "DISPLAY \":199\" does not answer and WAYLAND_DISPLAY is not set";
        // A display that is set but was passed over is named as not tried, so the user can see
        // there was another way.
        QTest::newRow("Wayland left") << QStringList{"xcb"} << ":199" << "wayland-0" << ""
                                      << "DISPLAY \":199\" does not answer and WAYLAND_DISPLAY \"wayland-0\" was "
                                         "not tried";
        // Here QT_QPA_PLATFORM is why DISPLAY was passed over, so the message ends by quoting it.
        QTest::newRow("Wayland chosen") << QStringList{"wayland"} << ":0" << "w-1" << "wayland"
                                        << "WAYLAND_DISPLAY \"w-1\" does not answer and DISPLAY \":0\" was not "
                                           "tried (QT_QPA_PLATFORM is \"wayland\")";
        // "wayland-egl" counts as Wayland. No set display was passed over, so QT_QPA_PLATFORM is
        // not quoted.
        QTest::newRow("both tried") << QStringList{"wayland-egl", "xcb"} << "" << "w-1" << "wayland-egl;xcb"
                                    << "WAYLAND_DISPLAY \"w-1\" does not answer and DISPLAY is not set";
        // With nothing recorded as tried, the names come from QT_QPA_PLATFORM, split at ";" with
        // the empty one skipped: "xcb;;bogus" gives xcb and bogus.
        QTest::newRow("from QT_QPA_PLATFORM") << QStringList{} << ":5" << "" << "xcb;;bogus"
                                              << "DISPLAY \":5\" does not answer, the platform \"bogus\" did not "
                                                 "start and WAYLAND_DISPLAY is not set";
        // The only platform asked for uses neither display, so DISPLAY is not mentioned although
        // it is set.
        QTest::newRow("other platform") << QStringList{"bogus"} << ":0" << "" << "bogus"
                                        << "the platform \"bogus\" did not start";
    }

    void noDisplayMessage()
    {
        QFETCH(QStringList, tried);
        QFETCH(QString, display);
        QFETCH(QString, wayland);
        QFETCH(QString, platform);
        QFETCH(QString, message);
        // Turns the table's empty string into a missing value, which the message words as "is not
        // set".
        auto value = [](const QString &v) {
            return v.isEmpty() ? std::nullopt : std::optional<std::string>(v.toStdString());
        };
        std::vector<std::string> names;
        for (const QString &name : tried)
            names.push_back(name.toStdString());
        // The three values go in by position: DISPLAY, WAYLAND_DISPLAY, QT_QPA_PLATFORM.
        QCOMPARE(QString::fromStdString(NoDisplayMessage(names, {value(display), value(wayland), value(platform)})),
                 "orvhuevane: cannot open a display: " + message);
    }

    void qtDecorationsOffUntilAWindowIsExposed_data()
    {
        // What the user set (null: not set), whether the program sets the
        // switch, and the switch's value while it is set and afterwards.
        QTest::addColumn<QByteArray>("disable");
        QTest::addColumn<QByteArray>("decoration");
        QTest::addColumn<bool>("set");
        QTest::addColumn<QByteArray>("during");
        QTest::addColumn<QByteArray>("after");
        // The one row in which the program steps in: the switch reads "1" until a window is
        // exposed and is then removed again.
        QTest::newRow("nothing chosen") << QByteArray() << QByteArray() << true << QByteArray("1") << QByteArray();
        // A value the user has set is left alone, even "0", which asks for the decorations.
        QTest::newRow("decorations asked for")
            << QByteArray("0") << QByteArray() << false << QByteArray("0") << QByteArray("0");
        QTest::newRow("already off") << QByteArray("1") << QByteArray() << false << QByteArray("1") << QByteArray("1");
        // Choosing a decoration by name also counts as wanting one, so the switch stays unset.
        QTest::newRow("a decoration chosen")
            << QByteArray() << QByteArray("bradient") << false << QByteArray() << QByteArray();
    }

    void qtDecorationsOffUntilAWindowIsExposed()
    {
        QFETCH(QByteArray, disable);
        QFETCH(QByteArray, decoration);
        QFETCH(bool, set);
        QFETCH(QByteArray, during);
        QFETCH(QByteArray, after);
        // A null value removes the variable instead of setting it to an empty one.
        const auto put = [](const char *name, const QByteArray &value) {
            if (value.isNull())
                qunsetenv(name);
            else
                qputenv(name, value);
        };
        const auto now = [] {
            return qEnvironmentVariableIsSet("QT_WAYLAND_DISABLE_WINDOWDECORATION")
                       ? qgetenv("QT_WAYLAND_DISABLE_WINDOWDECORATION") : QByteArray();
        };
        // Both variables must be in place before the object below is made, because its constructor
        // decides from them.
        put("QT_WAYLAND_DISABLE_WINDOWDECORATION", disable);
        put("QT_WAYLAND_DECORATION", decoration);
        {
            NoQtWaylandDecorations off;
            // Called before the window is shown, so that its first exposure is not missed.
            off.restoreEnvironmentOnceExposed();
            QCOMPARE(off.isSet(), set);
            QCOMPARE(now(), during);
            // Declared after off and therefore destroyed first, while off still exists.
            QWidget window;
            window.resize(40, 30);
            window.show();
            QVERIFY(QTest::qWaitForWindowExposed(&window));
            // The user's value is back while off is still alive, so programs started from the
            // running application inherit it.
            QCOMPARE(now(), after);
            QVERIFY(!off.isSet());
        }
        // The destructor must not undo or repeat the restoring that the exposure has already done.
        QCOMPARE(now(), after);
        // Without a window ever exposed, the end of its life gives it back.
        {
            NoQtWaylandDecorations off;
            // No other call was made on this object: the constructor alone sets the switch.
            QCOMPARE(now(), during);
        }
        QCOMPARE(now(), after);
        // Leaves neither variable behind for later tests. A failed check returns before this
        // point, but each row sets both again at its start.
        put("QT_WAYLAND_DISABLE_WINDOWDECORATION", QByteArray());
        put("QT_WAYLAND_DECORATION", QByteArray());
    }
};

int main(int argc, char **argv)
{
    // Made before the tests run: it sets the names the identity tests read, and the decorations
    // test needs it for its widgets.
    THuevaneApplication app(argc, argv);
    ShellTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "shell_test.moc"
