// SPDX-License-Identifier: MIT
// The application object: its identity and the message loop.
#include "ui/HuevaneApplication.h"

#include "ui/flat/systemcolors.h"
#include "ui/flat/flatresources.h"

#include <QWidget>

#ifndef HUEVANE_VERSION
#define HUEVANE_VERSION "0.0.0.0"
#endif

THuevaneApplication::THuevaneApplication(int &argc, char **argv) : QApplication(argc, argv)
{
    // Also the display name. Set on its own, Qt would append it to every
    // window title the window system sees.
    setApplicationName(QStringLiteral("OrvHuevane"));
    setOrganizationName(QStringLiteral("Orvik"));
    setApplicationVersion(QStringLiteral(HUEVANE_VERSION));
    // Ties the windows to the menu entry, so desktops show its icon and name.
    setDesktopFileName(QStringLiteral("org.orvik.OrvHuevane"));
    InstallDesktopSystemColors();
}

THuevaneApplication::~THuevaneApplication() = default;

int THuevaneApplication::Run(QWidget *mainWindow)
{
    m_mainWindow = mainWindow;
    watchSessionEnd();
    // The start-up restore runs inside show() and may hold a box open there.
    mainWindow->show();
    // Given once the window is on its way to the screen, the icon costs the
    // start nothing and is sent once; given before, Qt decoded it first and
    // sent it twice while creating the window.
    setWindowIcon(MainIcon());
    if (m_terminating) {
        mainWindow->close();
        return 0;
    }
    m_inLoop = true;
    const int code = exec();
    m_inLoop = false;
    return code;
}
