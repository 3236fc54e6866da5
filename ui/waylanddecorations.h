// SPDX-License-Identifier: MIT
// Qt's own window decorations on Wayland, kept off the program's dialogs.
#pragma once

// Where the compositor draws no title bars (GNOME's mutter, weston), Qt on
// Wayland draws its own on every window that has no frame of its own: here
// the error box and the colour dialog. That decoration always carries a
// maximise button, and following it, a window of fixed size is killed by
// weston ("does not match the configured maximized state") and pinned in a
// corner by mutter. The program's own windows draw their own title bars, so
// Qt's decoration is turned off for the whole program, unless the user has
// chosen one (QT_WAYLAND_DECORATION or QT_WAYLAND_DISABLE_WINDOWDECORATION
// set). Title bars the compositor draws (KWin, sway) stay as they are.
//
// Qt reads the switch from the environment once, when it decides on the first
// window's decoration; the environment is given back as it was once a window
// has been exposed, so programs started from this one (the mail link's mail
// program) do not inherit the switch.
//
// Create it before the application object; it lives as long as that.
class NoQtWaylandDecorations {
public:
    NoQtWaylandDecorations();
    ~NoQtWaylandDecorations();
    NoQtWaylandDecorations(const NoQtWaylandDecorations &) = delete;
    NoQtWaylandDecorations &operator=(const NoQtWaylandDecorations &) = delete;

    // Installs the watch that gives the environment back after the first
    // exposed window; call once the application object exists.
    void restoreEnvironmentOnceExposed();

    // True while the switch this object set is in the environment.
    bool isSet() const;

private:
    class Restorer;
    void restoreEnvironment();
    bool m_set = false;
    Restorer *m_restorer = nullptr;
};
