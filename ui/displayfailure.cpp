// SPDX-License-Identifier: MIT
#include "ui/displayfailure.h"

#include <QByteArray>
#include <QRegularExpression>
#include <QString>
#include <QtGlobal>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include <unistd.h>

namespace {

// Replaces Qt's abort on a missing display with one readable line. A guard object installs a
// message handler that stores what Qt says; on a fatal message the handler picks the platform
// names out of the stored texts, combines them with the environment variables, writes the line and
// ends the process. Otherwise releasing the guard restores the earlier handler and replays the
// messages. The stored messages and the earlier handler are shared by the whole file, so only one
// guard may hold at a time.
std::optional<std::string> variable(const char *name)
{
    const char *value = std::getenv(name);
    if (!value || !*value)
        return std::nullopt;
    return std::string(value);
}

// Matches by prefix, so "wayland-egl" counts as well as "wayland".
bool isWayland(const std::string &platform)
{
    return platform.rfind("wayland", 0) == 0;
}

std::string quoted(const std::string &text)
{
    return '"' + text + '"';
}

// One message held back while the platform starts.
struct HeldMessage {
    QtMsgType type;
    // Copies, because the context holds bare pointers that need not outlive the handler call.
    QByteArray file, function, category;
    int line;
    QString text;
};

std::vector<HeldMessage> &heldMessages()
{
    static std::vector<HeldMessage> held;
    return held;
}

// Kept outside the guard because a message handler is a plain function and gets no object passed
// to it.
QtMessageHandler previousHandler = nullptr;

// The platform names Qt's messages say it tried.
std::vector<std::string> triedPlatforms()
{
    static const QRegularExpression pattern(QStringLiteral("platform plugin \"([^\"]+)\""));
    std::vector<std::string> tried;
    for (const HeldMessage &m : heldMessages()) {
        auto it = pattern.globalMatch(m.text);
        while (it.hasNext()) {
            const std::string name = it.next().captured(1).toStdString();
            // Repeated names are dropped, and the order of first mention is kept.
            if (std::find(tried.begin(), tried.end(), name) == tried.end())
                tried.push_back(name);
        }
    }
    return tried;
}

void holdMessage(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    // Stored before the type is checked, so the names in a fatal message count as tried too.
    heldMessages().push_back({type, QByteArray(context.file), QByteArray(context.function),
                              QByteArray(context.category), context.line, text});
    if (type != QtFatalMsg)
        return;
    const std::string line = NoDisplayMessage(triedPlatforms(), DisplayEnvironment::Current()) + "\n";
    // Written straight to the descriptor: _exit does not flush stdio buffers, so buffered text
    // could be lost.
    [[maybe_unused]] const ssize_t written = ::write(STDERR_FILENO, line.data(), line.size());
    // Qt would abort after this handler; nothing has been read or written yet.
    ::_exit(1);
}

} // namespace

DisplayEnvironment DisplayEnvironment::Current()
{
    return {variable("DISPLAY"), variable("WAYLAND_DISPLAY"), variable("QT_QPA_PLATFORM")};
}

std::string NoDisplayMessage(const std::vector<std::string> &tried, const DisplayEnvironment &env)
{
    std::vector<std::string> platforms = tried;
    if (platforms.empty()) {
        const std::string list = env.platform.value_or("xcb");
        // Splits at semicolons and skips empty pieces: "wayland;xcb" gives [0,7) and [8,11), then
        // start becomes 12 and the loop ends. The min turns "not found" into the end of the list.
        for (std::size_t start = 0; start <= list.size();) {
            const std::size_t end = std::min(list.find(';', start), list.size());
            if (end > start)
                platforms.push_back(list.substr(start, end - start));
            start = end + 1;
        }
    }
    const bool triedX = std::count(platforms.begin(), platforms.end(), "xcb") > 0;
    const bool triedWayland = std::any_of(platforms.begin(), platforms.end(), isWayland);

    const std::string x = env.display ? "DISPLAY " + quoted(*env.display) : "DISPLAY";
    const std::string wayland = env.waylandDisplay ? "WAYLAND_DISPLAY " + quoted(*env.waylandDisplay)
                                                   : "WAYLAND_DISPLAY";
    auto state = [](const std::optional<std::string> &value, const std::string &named) {
        return named + (value ? " does not answer" : " is not set");
    };
    // With only xcb tried and WAYLAND_DISPLAY set to wayland-0, this gives: WAYLAND_DISPLAY
    // "wayland-0" was not tried, followed by QT_QPA_PLATFORM in brackets if that is set.
    auto untried = [&](const std::optional<std::string> &value, const std::string &named) {
        if (!value)
            return named + " is not set";
        return named + " was not tried"
            + (env.platform ? " (QT_QPA_PLATFORM is " + quoted(*env.platform) + ")" : std::string());
    };

    std::vector<std::string> parts;
    bool xTold = false, waylandTold = false;
    // Each window system is told once, however many of its platforms were tried, since they share
    // one variable; "wayland" and "wayland-egl" give a single part. Other platforms are named
    // individually.
    for (const std::string &platform : platforms) {
        if (platform == "xcb" && !xTold) {
            parts.push_back(state(env.display, x));
            xTold = true;
        } else if (isWayland(platform) && !waylandTold) {
            parts.push_back(state(env.waylandDisplay, wayland));
            waylandTold = true;
        } else if (platform != "xcb" && !isWayland(platform)) {
            parts.push_back("the platform " + quoted(platform) + " did not start");
        }
    }
    // With one of the two window systems tried, the other's state tells the
    // user what is left.
    if (triedX && !triedWayland)
        parts.push_back(untried(env.waylandDisplay, wayland));
    else if (triedWayland && !triedX)
        parts.push_back(untried(env.display, x));

    std::string message = "orvhuevane: cannot open a display: ";
    for (std::size_t i = 0; i < parts.size(); ++i) {
        // Three parts join as "A, B and C", two as "A and B".
        if (i > 0)
            message += i + 1 == parts.size() ? " and " : ", ";
        message += parts[i];
    }
    return message;
}

ExitIfNoDisplay::ExitIfNoDisplay()
{
    heldMessages().clear();
    previousHandler = qInstallMessageHandler(holdMessage);
}

ExitIfNoDisplay::~ExitIfNoDisplay()
{
    release();
}

void ExitIfNoDisplay::release()
{
    // Makes a second call harmless, so the destructor can follow an explicit release.
    if (!m_holding)
        return;
    m_holding = false;
    // Restored before the replay, so a message raised meanwhile does not get appended to the list
    // being walked.
    qInstallMessageHandler(previousHandler);
    // No fatal message can be among these, as holding one ends the process.
    for (const HeldMessage &m : heldMessages()) {
        const QMessageLogContext context(m.file.isNull() ? nullptr : m.file.constData(), m.line,
                                         m.function.isNull() ? nullptr : m.function.constData(),
                                         m.category.isNull() ? nullptr : m.category.constData());
        if (previousHandler)
            previousHandler(m.type, context, m.text);
    }
    heldMessages().clear();
}
