// SPDX-License-Identifier: MIT
#include "settings_test_main.h"

#include <QApplication>

#include <gtest/gtest.h>

// Runs the GoogleTest suite under a QApplication, unless a hook set before main claims the
// arguments by returning zero or more, which becomes the exit code.
int (*g_settingsChildMode)(int argc, char **argv) = nullptr;

int main(int argc, char **argv)
{
    if (g_settingsChildMode) {
        const int code = g_settingsChildMode(argc, argv);
        if (code >= 0)
            return code;
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
