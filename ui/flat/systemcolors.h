// SPDX-License-Identifier: MIT
// System colours that follow the desktop's palette.
#pragma once

#include "core/colors.h"

// The desktop colour for a system colour index: palette roles where the
// desktop has one, the classic standard scheme for the other indexes 0-30,
// black for everything else.
huevane::TColor DesktopSystemColor(int index);

// Installs DesktopSystemColor as the core's system colour lookup. Needs a
// QGuiApplication; call once at start.
void InstallDesktopSystemColors();
