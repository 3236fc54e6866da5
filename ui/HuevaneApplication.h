// SPDX-License-Identifier: MIT
// The application object: title, identity and the message loop; the default
// error handler that reports every exception a handler lets escape
// (errorrouting.cpp); and the ways a session ends the run (sessionend.cpp).
#pragma once

#include <QApplication>
#include <QPointer>
#include <QString>

#include "ui/errorbox.h"

#include <exception>
#include <string>

class QWidget;

class THuevaneApplication : public QApplication {
    Q_OBJECT
public:
    // Sets the title "OrvHuevane", the name, organisation and version.
    THuevaneApplication(int &argc, char **argv);
    ~THuevaneApplication() override;

    // Shows window, runs the message loop and returns its exit code. Ended
    // by Terminate() while window was being shown, it closes window and
    // returns 0 without running the loop.
    int Run(QWidget *mainWindow);

    // SIGTERM and SIGHUP (the session ending, a service manager stopping us)
    // close the windows as the window system's close request does, so the
    // state is saved and the run ends normally. Run() installs it.
    void CloseOnTerminationSignals();

    // Ends the run as a close request from the window system does: open
    // dialogs and boxes go, the main window closes (its settings are saved)
    // and the loop ends, whatever nested loop is running. Asked for before
    // the loop runs (a box of the start-up restore is up), the boxes go at
    // once and Run() closes the main window and returns without the loop.
    void Terminate();

    // Called when the window system has destroyed the native window id
    // (another client did, as `xdotool windowclose` does): the main window
    // gone ends the run as Terminate() does; another window of ours is closed.
    void NativeWindowDestroyed(quintptr id);

    // The one place errors are caught: an exception escaping an event handler
    // is shown in the error box and the loop carries on.
    bool notify(QObject *receiver, QEvent *event) override;

    // Hands an exception that escaped a handler to the default error
    // handler. Inside event delivery it is reported as soon as the event's
    // handler has returned, so it never unwinds through Qt's own frames;
    // elsewhere it is reported at once.
    static void HandleException(std::exception_ptr error);

    // Shows an error in the error box, as the default error handler does.
    // Usable without a THuevaneApplication (e.g. by the settings store).
    static void ShowException(const std::exception &error);
    static void ShowMessage(const std::string &message);

    // When set, the error box calls the hook with caption and text instead
    // of showing a box (tests capture errors with it). Empty restores the box.
    static void setErrorBoxHook(ErrorBoxHook hook);

private:
    static void report(std::exception_ptr error);
    // Ends the run on the termination signals and on the main window's
    // native window being destroyed.
    void watchSessionEnd();

    int m_notifyDepth = 0;
    std::exception_ptr m_pending;
    QPointer<QWidget> m_mainWindow;
    bool m_inLoop = false;
    bool m_terminating = false;
};
