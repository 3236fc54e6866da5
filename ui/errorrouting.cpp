// SPDX-License-Identifier: MIT
// The application's default error handler: an exception a handler lets
// escape goes to the error box, and the loop carries on.
#include "ui/HuevaneApplication.h"

#include "core/errors.h"

#include <QWidget>

#include <utility>

bool THuevaneApplication::notify(QObject *receiver, QEvent *event)
{
    // Stays false when the handler throws, so Qt takes the event as not handled.
    bool result = false;
    std::exception_ptr error;
    ++m_notifyDepth;
    try {
        result = QApplication::notify(receiver, event);
    } catch (const std::exception &) {
        error = std::current_exception();
    }
    // The depth drops before report opens its box, whose own event loop calls notify again and
    // counts up from the enclosing level.
    --m_notifyDepth;
    // The innermost delivery that ran the failing handler reports it.
    if (!error && m_pending)
        std::swap(error, m_pending);
    // An escaped exception goes first, and an error still in m_pending waits for a later notify to
    // finish. The swap above empties m_pending, so deliveries inside the box do not report the
    // same error twice.
    if (error)
        report(error);
    return result;
}

// Inside a delivery the error is parked for notify to show once the handler has returned. With no
// application object, no delivery running or the slot already taken, it is shown at once.
void THuevaneApplication::HandleException(std::exception_ptr error)
{
    auto *app = qobject_cast<THuevaneApplication *>(QCoreApplication::instance());
    if (app && app->m_notifyDepth > 0 && !app->m_pending)
        app->m_pending = error;
    else
        report(error);
}

// Rethrows to get the type back; error must not be null.
void THuevaneApplication::report(std::exception_ptr error)
{
    try {
        std::rethrow_exception(error);
    } catch (const huevane::Exception &e) {
        ShowMessage(e.message());
    } catch (const std::exception &e) {
        ShowMessage(e.what());
    }
}

void THuevaneApplication::ShowException(const std::exception &error)
{
    if (const auto *own = dynamic_cast<const huevane::Exception *>(&error))
        ShowMessage(own->message());
    else
        ShowMessage(error.what());
}

void THuevaneApplication::ShowMessage(const std::string &message)
{
    const auto *app = qobject_cast<THuevaneApplication *>(QCoreApplication::instance());
    ShowErrorBox(message, app ? app->m_mainWindow.data() : nullptr);
}

void THuevaneApplication::setErrorBoxHook(ErrorBoxHook hook)
{
    SetErrorBoxHook(std::move(hook));
}
