// The application object ties its windows to the installed desktop entry: the
// desktop file name is the entry's name without ".desktop", while the name and
// organisation that the settings and the version data use stay as they were.
#include "ui/HuevaneApplication.h"

#include <QFileInfo>
#include <QSettings>
#include <QTest>

class IdentityTest : public QObject {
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
    }
};

int main(int argc, char **argv)
{
    THuevaneApplication app(argc, argv);
    IdentityTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "identity_test.moc"
