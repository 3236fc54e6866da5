// SPDX-License-Identifier: MIT
// The application object and its default error handler.
#include "ui/HuevaneApplication.h"

#include "core/errors.h"
#include "ui/flat/systemcolors.h"
#include "ui/flat/flatresources.h"
#include "settings/workareas.h"

#include <QAbstractNativeEventFilter>
#include <QMessageBox>
#include <QPointer>
#include <QScreen>
#include <QShowEvent>
#include <QSocketNotifier>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string_view>

#include <csignal>
#include <sys/socket.h>
#include <unistd.h>
#include <xcb/xproto.h>

#ifndef HUEVANE_VERSION
#define HUEVANE_VERSION "0.0.0.0"
#endif

namespace {

THuevaneApplication::ErrorBoxHook &errorBoxHook()
{
    static THuevaneApplication::ErrorBoxHook hook;
    return hook;
}

// Longest run without a break opportunity before one is inserted.
constexpr int MaxUnbrokenRun = 40;

// Characters a plain-text label starts a new line at.
bool isLineBreak(QChar c)
{
    return c == QLatin1Char('\n') || c == QLatin1Char('\r') || c == QChar::LineSeparator
        || c == QChar::ParagraphSeparator;
}

// Keeps the first and the last lines of a text with too many, and puts an
// ellipsis line between them.
QString cutMiddleLines(const QString &text)
{
    const qsizetype breaks = std::count_if(text.cbegin(), text.cend(), isLineBreak);
    if (breaks < ErrorBoxMaxLines)
        return text;
    const qsizetype keep = ErrorBoxMaxLines / 2;
    qsizetype headEnd = 0;
    for (qsizetype seen = 0; seen < keep; ++headEnd)
        seen += isLineBreak(text.at(headEnd));
    qsizetype tailStart = text.size();
    for (qsizetype seen = 0; seen < keep;)
        seen += isLineBreak(text.at(--tailStart));
    return text.left(headEnd) + QChar(0x2026) + text.mid(tailStart);
}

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

// The error box. Without a window of its own to open over, Qt puts a box on
// the monitor under the pointer when there are several; this one can be
// given the monitor instead.
class ErrorBox : public QMessageBox {
public:
    using QMessageBox::QMessageBox;
    void centreOn(QScreen *screen) { m_screen = screen; }

protected:
    void showEvent(QShowEvent *event) override
    {
        QMessageBox::showEvent(event);
        if (!m_screen || event->spontaneous())
            return;
        const QRect area = huevane::ScreenWorkArea(m_screen);
        move(area.x() + (area.width() - width()) / 2, area.y() + (area.height() - height()) / 2);
    }

private:
    QPointer<QScreen> m_screen;
};

} // namespace

THuevaneApplication::THuevaneApplication(int &argc, char **argv) : QApplication(argc, argv)
{
    // Also the display name. Set on its own, Qt would append it to every
    // window title the window system sees.
    setApplicationName(QStringLiteral("OrvHuevane"));
    setOrganizationName(QStringLiteral("Orvik"));
    setApplicationVersion(QStringLiteral(HUEVANE_VERSION));
    // Ties the windows to the menu entry, so desktops show its icon and name.
    setDesktopFileName(QStringLiteral("org.orvik.OrvHuevane"));
    InstallDesktopSystemColors();
}

THuevaneApplication::~THuevaneApplication() = default;

int THuevaneApplication::Run(QWidget *mainWindow)
{
    m_mainWindow = mainWindow;
    CloseOnTerminationSignals();
    static WindowDestroyWatcher watcher;
    installNativeEventFilter(&watcher);
    // The start-up restore runs inside show() and may hold a box open there.
    mainWindow->show();
    // Given once the window is on its way to the screen, the icon costs the
    // start nothing and is sent once; given before, Qt decoded it first and
    // sent it twice while creating the window.
    setWindowIcon(MainIcon());
    if (m_terminating) {
        mainWindow->close();
        return 0;
    }
    m_inLoop = true;
    const int code = exec();
    m_inLoop = false;
    return code;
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

bool THuevaneApplication::notify(QObject *receiver, QEvent *event)
{
    bool result = false;
    std::exception_ptr error;
    ++m_notifyDepth;
    try {
        result = QApplication::notify(receiver, event);
    } catch (const std::exception &) {
        error = std::current_exception();
    }
    --m_notifyDepth;
    // The innermost delivery that ran the failing handler reports it.
    if (!error && m_pending)
        std::swap(error, m_pending);
    if (error)
        report(error);
    return result;
}

void THuevaneApplication::HandleException(std::exception_ptr error)
{
    auto *app = qobject_cast<THuevaneApplication *>(QCoreApplication::instance());
    if (app && app->m_notifyDepth > 0 && !app->m_pending)
        app->m_pending = error;
    else
        report(error);
}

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
    // Cancel mode: a widget holding the mouse would keep it through the box.
    if (QWidget *grabber = QWidget::mouseGrabber())
        grabber->releaseMouse();

    const QString caption = QString::fromLatin1(HuevaneTitle);
    const QString text = ErrorBoxText(message);
    if (errorBoxHook()) {
        errorBoxHook()(caption, text);
        return;
    }

    // A box of the start-up restore comes before Run() gives the icon.
    if (QApplication::windowIcon().isNull())
        QApplication::setWindowIcon(MainIcon());
    QPointer<QWidget> previous = QApplication::activeWindow();
    ErrorBox box(QMessageBox::Critical, caption, ErrorBoxDisplayText(text), QMessageBox::Ok, previous.data());
    box.setTextFormat(Qt::PlainText);
    // With no active window (at start-up, before the main window is shown, or
    // at the end, after it is hidden) the box goes on the main window's
    // monitor, where the window is or is about to be shown.
    const auto *app = qobject_cast<THuevaneApplication *>(QCoreApplication::instance());
    if (!previous && app && app->m_mainWindow && screens().size() > 1) {
        const QWidget *main = app->m_mainWindow;
        QScreen *screen = QGuiApplication::screenAt(main->geometry().center());
        box.centreOn(screen ? screen : main->screen());
    }
    box.setWindowModality(Qt::ApplicationModal);
    box.exec();
    if (previous && previous->isVisible()) {
        previous->raise();
        previous->activateWindow();
    }
}

void THuevaneApplication::setErrorBoxHook(ErrorBoxHook hook)
{
    errorBoxHook() = std::move(hook);
}

std::string FullStopText(const std::string &message)
{
    std::string text = message;
    if (!text.empty() && static_cast<unsigned char>(text.back()) > '.')
        text += '.';
    return text;
}

QString ErrorBoxText(const std::string &message)
{
    return QString::fromStdString(FullStopText(message));
}

QString ErrorBoxDisplayText(const QString &text)
{
    QString shown = cutMiddleLines(text);
    if (shown.size() > ErrorBoxMaxChars) {
        const qsizetype keep = ErrorBoxMaxChars / 2;
        qsizetype head = keep;
        qsizetype tail = shown.size() - keep;
        // Never split a surrogate pair.
        if (shown.at(head - 1).isHighSurrogate())
            --head;
        if (shown.at(tail).isLowSurrogate())
            ++tail;
        shown = shown.left(head) + QChar(0x2026) + shown.mid(tail);
    }
    // A zero-width space lets the box wrap a long run that has no blank.
    QString out;
    out.reserve(shown.size() + shown.size() / MaxUnbrokenRun + 1);
    int run = 0;
    for (qsizetype i = 0; i < shown.size(); ++i) {
        const QChar c = shown.at(i);
        if (c.isSpace()) {
            run = 0;
        } else if (run >= MaxUnbrokenRun && !c.isLowSurrogate()) {
            out += QChar(0x200B);
            run = 0;
        }
        out += c;
        ++run;
    }
    return out;
}

CommandLineRequest ParseCommandLine(int argc, const char *const *argv)
{
    return ReadCommandLine(argc, argv).request;
}

std::string VersionText()
{
    // The product name of the version data.
    return std::string("OrvHuevane ") + HUEVANE_VERSION + "\n";
}

std::string UsageText()
{
    return "Usage: orvhuevane [--help | --version]\n"
           "       orvhuevane --delphi TEXT | --html TEXT | --decimal TEXT\n"
           "\n"
           "Writes a colour in Delphi, HTML and decimal notation and reads it back.\n"
           "Without options it opens its window; other arguments are ignored.\n"
           "\n"
           "  --help          print this text and exit\n"
           "  --version       print the version and exit\n"
           "  --delphi TEXT   read TEXT as a Delphi colour (clRed, $000000FF, 255)\n"
           "  --html TEXT     read TEXT as an HTML colour (#FF0000)\n"
           "  --decimal TEXT  read TEXT as a decimal colour (255)\n"
           "\n"
           "A conversion reads TEXT as the window's <<< button does and prints the\n"
           "colour's red, green and blue values and its three notations, one\n"
           "\"name: value\" line each, without a window. TEXT may also follow \"=\"\n"
           "(--html=#FF0000) and is taken as it is, even when it starts with \"-\".\n"
           "System colours such as clBtnFace resolve through the classic standard\n"
           "colour scheme, not the desktop's. Exit status: 0 converted, 1 the text\n"
           "was refused, 2 a usage error.\n";
}

int AnswerCommandLine(CommandLineRequest request, std::FILE *out, std::FILE *err)
{
    return WriteCommandLineText(request == CommandLineRequest::Version ? VersionText() : UsageText(), out, err);
}
