// SPDX-License-Identifier: MIT
// The application shell as the desktop sees it: the desktop file name is the
// installed entry's name without ".desktop", while the name and organisation
// that the settings and the version data use stay as they were; and what the
// command line asks for.
#include "ui/HuevaneApplication.h"

#include <QFileInfo>
#include <QSettings>
#include <QTest>

#include <vector>

class ShellTest : public QObject {
    Q_OBJECT
private slots:
    void desktopFileNameIsTheEntrysName()
    {
        const QFileInfo entry(QStringLiteral(HUEVANE_DESKTOP_ENTRY));
        QVERIFY2(entry.exists(), qPrintable(entry.filePath()));
        QCOMPARE(QGuiApplication::desktopFileName(), entry.completeBaseName());
        QCOMPARE(QGuiApplication::desktopFileName(), QStringLiteral("org.orvik.OrvHuevane"));

        QSettings desktop(entry.filePath(), QSettings::IniFormat);
        desktop.beginGroup(QStringLiteral("Desktop Entry"));
        QCOMPARE(desktop.value(QStringLiteral("Icon")).toString(), entry.completeBaseName());
        // X11 window class: the application name.
        QCOMPARE(desktop.value(QStringLiteral("StartupWMClass")).toString(), QCoreApplication::applicationName());
    }

    void settingsIdentityUnchanged()
    {
        QCOMPARE(QCoreApplication::applicationName(), QStringLiteral("OrvHuevane"));
        QCOMPARE(QCoreApplication::organizationName(), QStringLiteral("Orvik"));
        QCOMPARE(QCoreApplication::applicationVersion(), QStringLiteral(HUEVANE_VERSION));
        QCOMPARE(QString::fromStdString(VersionText()), QStringLiteral("OrvHuevane " HUEVANE_VERSION "\n"));
    }

    void parseCommandLine_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("request");
        const int run = int(CommandLineRequest::Run), help = int(CommandLineRequest::Help),
                  version = int(CommandLineRequest::Version);
        QTest::newRow("none") << QStringList{} << run;
        QTest::newRow("--version") << QStringList{"--version"} << version;
        QTest::newRow("--help") << QStringList{"--help"} << help;
        QTest::newRow("first wins") << QStringList{"--version", "--help"} << version;
        QTest::newRow("others ignored") << QStringList{"-platform", "offscreen", "x", "--help"} << help;
        QTest::newRow("Qt's options") << QStringList{"-style", "fusion", "-reverse"} << run;
        QTest::newRow("not abbreviated") << QStringList{"--vers", "-h", "-v", "--help=x", "--HELP"} << run;
        QTest::newRow("after --") << QStringList{"--", "--version"} << run;
    }

    void parseCommandLine()
    {
        QFETCH(QStringList, args);
        QFETCH(int, request);
        std::vector<QByteArray> bytes{QByteArrayLiteral("--version")}; // argv[0] is never an option
        for (const QString &arg : args)
            bytes.push_back(arg.toUtf8());
        std::vector<const char *> argv;
        for (const QByteArray &b : bytes)
            argv.push_back(b.constData());
        argv.push_back(nullptr);
        QCOMPARE(int(ParseCommandLine(int(bytes.size()), argv.data())), request);
    }
};

int main(int argc, char **argv)
{
    THuevaneApplication app(argc, argv);
    ShellTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "shell_test.moc"
