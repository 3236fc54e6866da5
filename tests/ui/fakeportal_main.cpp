// SPDX-License-Identifier: MIT
// The fake portal as a program of its own, for end-to-end runs: it serves on
// the session bus of its environment, answers every pick with the colour
// given as three numbers in 0..1, and prints one line per call it gets.
#include "fakeportal.h"

#include <QCoreApplication>
#include <QTimer>

#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 4) {
        std::fprintf(stderr, "usage: %s <red> <green> <blue>\n", argv[0]);
        return 2;
    }
    FakePortal portal(qEnvironmentVariable("DBUS_SESSION_BUS_ADDRESS"));
    if (!portal.isRegistered()) {
        std::fprintf(stderr, "the portal's name cannot be taken\n");
        return 1;
    }
    for (int i = 0; i < 3; ++i)
        portal.color[size_t(i)] = args[i + 1].toDouble();
    QObject::connect(&portal, &FakePortal::called, &app, [](const QString &line) {
        std::printf("%s\n", qPrintable(line));
        std::fflush(stdout);
    });
    std::printf("ready\n");
    std::fflush(stdout);
    return app.exec();
}
