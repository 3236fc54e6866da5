// SPDX-License-Identifier: MIT
// The application's own resources: icon, hand cursor, click sound and the
// About picture, embedded with the Qt resource system.
#pragma once

#include <QByteArray>
#include <QCursor>
#include <QIcon>
#include <QPixmap>

// Registers the embedded resources; safe to call any number of times.
void InitFlatResources();

// "MAINICON": the window icon, 16, 32 and 48 pixel images.
QIcon MainIcon();

// "CURSOR_1": the pointing hand, hot spot 13,8.
QCursor HandCursor();

// Installs the pointing hand as the application's hand cursor; it stays
// installed for the rest of the application's life.
void InstallHandPointCursor();
// The installed hand cursor; null until InstallHandPointCursor has run.
const QCursor *HandPointCursor();

// "ENC_001": the click sound, a whole RIFF WAVE file. Cached after first use.
const QByteArray &ClickSoundWave();

// The About window's 48 x 48 picture with its magenta background transparent.
// Above a device pixel ratio of 1 it is the picture drawn at 96 x 96, with
// ratio 2, so it is never an upscale.
QPixmap AboutPicture(qreal devicePixelRatio = 1.0);

// Resource paths, for code that wants the raw files.
inline constexpr const char *MainIconPath = ":/MAINICON.ico";
inline constexpr const char *HandCursorPath = ":/CURSOR_1.cur";
inline constexpr const char *HandCursorPngPath = ":/CURSOR_1.png";
inline constexpr const char *ClickSoundPath = ":/ENC_001.wav";
inline constexpr const char *AboutPicturePath = ":/ABOUT_IMAGE.bmp";
inline constexpr const char *AboutPicture2xPath = ":/ABOUT_IMAGE@2x.png";
