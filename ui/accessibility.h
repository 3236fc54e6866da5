// SPDX-License-Identifier: MIT
// What a screen reader sees of the two windows: roles, press actions and the
// colour texts of the custom-painted controls. Nothing here changes how a
// control looks or behaves under the mouse and keyboard.
#pragma once

#include <QString>

#include "core/colorcore.h"

class QWidget;

// Installs the windows' accessibility factory once; safe to call again. Needs
// a QApplication; call before any window is shown.
void InstallHuevaneAccessibility();

// "#RRGGBB, red R, green G, blue B" for a colour, resolved as the
// conversions resolve it (a system colour gives the desktop's value).
QString AccessibleColourText(huevane::TColor color);

// Tells assistive technology that widget's accessible description changed.
void NotifyAccessibleDescriptionChanged(QWidget *widget);
