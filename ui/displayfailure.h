// SPDX-License-Identifier: MIT
// Starting without a display: one line that says what was tried, exit code 1,
// instead of Qt's abort.
#pragma once

#include <optional>
#include <string>
#include <vector>

// The variables that decide which display the platforms try.
struct DisplayEnvironment {
    std::optional<std::string> display;        // DISPLAY
    std::optional<std::string> waylandDisplay; // WAYLAND_DISPLAY
    std::optional<std::string> platform;       // QT_QPA_PLATFORM

    // Read from the process environment; empty values count as not set.
    static DisplayEnvironment Current();
};

// "orvhuevane: cannot open a display: " and what was tried, e.g.
// DISPLAY ":199" does not answer and WAYLAND_DISPLAY is not set. tried names
// the platforms Qt tried in order; empty means those QT_QPA_PLATFORM names,
// or xcb. Ends without a newline.
std::string NoDisplayMessage(const std::vector<std::string> &tried, const DisplayEnvironment &env);

// While it lives, Qt's messages are held back. A fatal one, which Qt sends
// when no platform could be started, prints NoDisplayMessage for the
// platforms the held messages name to stderr and ends the process at once
// with exit code 1: no core dump, nothing written. release() (or the
// destructor) hands the held messages on, in order, and stops holding.
class ExitIfNoDisplay {
public:
    ExitIfNoDisplay();
    ~ExitIfNoDisplay();
    ExitIfNoDisplay(const ExitIfNoDisplay &) = delete;
    ExitIfNoDisplay &operator=(const ExitIfNoDisplay &) = delete;

    void release();

private:
    bool m_holding = true;
};
