// SPDX-License-Identifier: MIT
// Giving the activation back after a modal window.
#include "ui/activewindow.h"

#include <QApplication>

// Records the active window on construction and gives it the activation back on destruction, so
// the object's scope has to enclose the modal window.
RestoreActiveWindow::RestoreActiveWindow(Return how) : m_window(QApplication::activeWindow()), m_how(how) {}

RestoreActiveWindow::~RestoreActiveWindow()
{
    // The guarded pointer is null when no window was active or that window has since been
    // destroyed.
    if (!m_window || !m_window->isVisible())
        return;
    switch (m_how) {
    case Return::Activate:
        if (!m_window->isMinimized())
            m_window->activateWindow();
        break;
    case Return::RaiseAndActivate:
        m_window->raise();
        m_window->activateWindow();
        break;
    }
}
