// SPDX-License-Identifier: MIT
// What the settings store keeps of the main window: its place and state, and
// the listed control properties, under the window's key and section.
#pragma once

#include <QStringList>

class QWidget;

namespace huevane {

class TFormStorage;

// The main window's stored control properties, "component.Property", in the
// order the store restores and saves them.
QStringList MainWindowStoredProps();

// The settings store of the main window, configured for it.
// The caller wires it as TFormPlacement describes.
TFormStorage *CreateMainWindowStorage(QWidget *mainWindow);

} // namespace huevane
