// SPDX-License-Identifier: MIT
// Giving the activation back after a modal window.
#pragma once

#include <QPointer>
#include <QWidget>

// Notes the active window when made and gives it the activation back when
// destroyed, once the modal window shown in between has closed: X11 leaves
// that to the window manager, which may give it to no window at all.
class RestoreActiveWindow {
public:
    enum class Return {
        // Activated again unless hidden or minimized meanwhile.
        Activate,
        // Raised and activated again unless hidden meanwhile, minimized
        // or not.
        RaiseAndActivate,
    };

    explicit RestoreActiveWindow(Return how = Return::Activate);
    ~RestoreActiveWindow();
    RestoreActiveWindow(const RestoreActiveWindow &) = delete;
    RestoreActiveWindow &operator=(const RestoreActiveWindow &) = delete;

    // The window that was active when this was made, while it exists.
    QWidget *window() const { return m_window.data(); }

private:
    QPointer<QWidget> m_window;
    Return m_how;
};
