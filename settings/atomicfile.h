// SPDX-License-Identifier: MIT
// Replacing a file all at once: a reader or a crash sees the old file or the
// new one, never a mix. Knows nothing of what the file holds.
#pragma once

#include <QByteArray>
#include <QString>

namespace huevane {

// Replaces the file at path by data. A symbolic link is followed to its final
// target (which need not exist yet), and the target is replaced while the links
// stay. The new file is written beside the target, synced, renamed over it and
// the folder synced. The old file's mode is kept, and its owner and group as
// far as the process may set them. A file the running user may not write is
// not replaced, though its folder would allow the rename. Temporaries that
// writers killed mid-save left beside the target are removed first, so they
// cannot fill the disk this write needs. False when the file is unchanged.
bool replaceFileAtomically(const QString &path, const QByteArray &data);

// Creates path as an empty file when nothing is there (through a dangling link:
// its target), with the missing folders as makePrivateFolders() makes them.
// False when the file is missing still.
bool createFileIfMissing(const QString &path);

// Makes the folder and its missing parents; the ones made here are private to
// the user (mode 0700), folders that exist keep their modes.
bool makePrivateFolders(const QString &dirPath);

} // namespace huevane
