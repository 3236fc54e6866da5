// SPDX-License-Identifier: MIT
// How a session ends the run: the termination signals, the main window's
// native window destroyed by another client, and the ending itself.
#include "ui/HuevaneApplication.h"

#include <QAbstractNativeEventFilter>
#include <QSocketNotifier>
#include <QTimer>
#include <QWidget>

#include <csignal>
#include <sys/socket.h>
#include <unistd.h>
#include <xcb/xproto.h>

namespace {

// The two ends of the pipe a termination signal is passed through.
int terminationPipe[2] = {-1, -1};

void onTerminationSignal(int)
{
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = ::write(terminationPipe[0], &byte, 1);
}

// Notices X11 windows of ours that the server destroyed. Qt keeps such a
// window's widget as it was, so a main window destroyed by another client
// would leave the process running without any window.
class WindowDestroyWatcher : public QAbstractNativeEventFilter {
public:
    bool nativeEventFilter(const QByteArray &type, void *message, qintptr *) override
    {
        if (type != "xcb_generic_event_t")
            return false;
        const auto *event = static_cast<const xcb_generic_event_t *>(message);
        auto *app = qobject_cast<THuevaneApplication *>(QCoreApplication::instance());
        if ((event->response_type & 0x7F) != XCB_DESTROY_NOTIFY || !app)
            return false;
        const quintptr id = static_cast<const xcb_destroy_notify_event_t *>(message)->window;
        // Acted on from the loop, not from inside Qt's own event reading.
        QTimer::singleShot(0, app, [app, id] { app->NativeWindowDestroyed(id); });
        return false;
    }
};

} // namespace

void THuevaneApplication::watchSessionEnd()
{
    CloseOnTerminationSignals();
    static WindowDestroyWatcher watcher;
    installNativeEventFilter(&watcher);
}

void THuevaneApplication::CloseOnTerminationSignals()
{
    if (terminationPipe[0] >= 0
        || ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, terminationPipe) != 0)
        return;
    auto *notifier = new QSocketNotifier(terminationPipe[1], QSocketNotifier::Read, this);
    connect(notifier, &QSocketNotifier::activated, this, [this] {
        char drained[16];
        while (::read(terminationPipe[1], drained, sizeof drained) > 0) {
        }
        Terminate();
    });
    struct sigaction action = {};
    action.sa_handler = onTerminationSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    ::sigaction(SIGTERM, &action, nullptr);
    ::sigaction(SIGHUP, &action, nullptr);
}

void THuevaneApplication::Terminate()
{
    m_terminating = true;
    if (!m_inLoop) {
        // Closing the main window now, inside its show() or after the loop,
        // would let show() map it again with Qt taking it for hidden; Run()
        // closes it once shown. The boxes go, so their loops return.
        QWidgetList closed;
        while (QWidget *modal = activeModalWidget()) {
            if (closed.contains(modal))
                break;
            closed.append(modal);
            modal->close();
        }
        return;
    }
    // As a close request from the window system: open dialogs go, then the
    // main window closes, its settings are saved and the loop ends.
    closeAllWindows();
    // Also when the main window was hidden already, or closed by a nested
    // loop that is still running: every loop ends.
    exit(0);
}

void THuevaneApplication::NativeWindowDestroyed(quintptr id)
{
    for (QWidget *w : topLevelWidgets()) {
        if (quintptr(w->internalWinId()) != id)
            continue;
        if (w == m_mainWindow)
            Terminate();
        else
            w->close();
        return;
    }
}
