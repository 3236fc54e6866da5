// SPDX-License-Identifier: MIT
// Keeping Qt's own per-user settings out of the user's files.
#pragma once

// Points Qt's own per-user settings (QSettings "QtProject", where its colour
// dialog would read and write its custom colours) at a path that can never
// exist, so the dialog neither reads nor writes the user's shared file.
void IsolateQtProjectSettings();
