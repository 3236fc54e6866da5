// SPDX-License-Identifier: MIT
// Shared test main: a QApplication on the offscreen platform, and an optional
// child mode a test binary runs when re-executed by one of its own tests.
#pragma once

// Set by a test file at static-initialisation time. Returns an exit code, or
// -1 when the arguments do not ask for the child mode.
extern int (*g_settingsChildMode)(int argc, char **argv);
