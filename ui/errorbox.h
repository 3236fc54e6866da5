// SPDX-License-Identifier: MIT
// The error box: the text it shows for an error message, and the box itself.
#pragma once

#include <QString>

#include <functional>
#include <string>

class QWidget;

// The application title: taskbar text and caption of every error box.
inline constexpr const char *HuevaneTitle = "OrvHuevane";

// The error text with a full stop appended when it is not empty and its last
// byte comes after '.' (46) in unsigned order.
std::string FullStopText(const std::string &message);
// The same, as the error box shows it.
QString ErrorBoxText(const std::string &message);

// What the box shows of a text: texts with very many lines or characters are
// cut in the middle, and long unbroken runs get break opportunities so the
// box can wrap them. The box so fits a 1024 x 768 screen, OK included.
QString ErrorBoxDisplayText(const QString &text);

// Longest text the box shows before cutting the middle out.
inline constexpr int ErrorBoxMaxChars = 1000;
// Most lines the box shows before cutting the middle ones out.
inline constexpr int ErrorBoxMaxLines = 11;

// When set, the error box calls the hook with caption and text instead of
// showing a box (tests capture errors with it). Empty restores the box.
using ErrorBoxHook = std::function<void(const QString &caption, const QString &text)>;
void SetErrorBoxHook(ErrorBoxHook hook);

// Shows message in a modal error box over the active window and gives that
// window the activation back afterwards. With no active window and several
// monitors, the box goes on the monitor of homeWindow (the main window, where
// it is or is about to be shown), when given.
void ShowErrorBox(const std::string &message, const QWidget *homeWindow);
