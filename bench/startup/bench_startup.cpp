// SPDX-License-Identifier: MIT
// Starts orvhuevane and a minimal Qt program of the same window size in turn
// under one private Xvfb, and reports the median time from exec to the
// window's MapNotify and the median resident memory one second later, each as
// a ratio to the minimal program.
#include <xcb/xcb.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
constexpr int DefaultRuns = 15;
constexpr int Width = 507, Height = 175;

pid_t spawn(const char *path, const std::string &display, const std::string &home)
{
    const pid_t pid = fork();
    if (pid == 0) {
        setenv("DISPLAY", display.c_str(), 1);
        setenv("HOME", home.c_str(), 1);
        setenv("XDG_CONFIG_HOME", (home + "/config").c_str(), 1);
        setenv("XDG_RUNTIME_DIR", (home + "/runtime").c_str(), 1);
        setenv("ALSA_CONFIG_PATH", (home + "/asound.conf").c_str(), 1);
        setenv("QT_QPA_PLATFORM", "xcb", 1);
        const int null = open("/dev/null", O_WRONLY);
        dup2(null, 1);
        dup2(null, 2);
        execl(path, path, static_cast<char *>(nullptr));
        _exit(127);
    }
    return pid;
}

long residentKb(pid_t pid)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0)
            return std::strtol(line.c_str() + 6, nullptr, 10);
    return -1;
}

// Waits for a top-level window of the main window's size to be mapped.
bool waitForMap(xcb_connection_t *c, Clock::time_point deadline)
{
    const int fd = xcb_get_file_descriptor(c);
    while (Clock::now() < deadline) {
        while (xcb_generic_event_t *e = xcb_poll_for_event(c)) {
            bool hit = false;
            if ((e->response_type & 0x7f) == XCB_MAP_NOTIFY) {
                auto *m = reinterpret_cast<xcb_map_notify_event_t *>(e);
                auto *geo = xcb_get_geometry_reply(c, xcb_get_geometry(c, m->window), nullptr);
                hit = geo && geo->width == Width && geo->height == Height;
                free(geo);
            }
            free(e);
            if (hit)
                return true;
        }
        fd_set set;
        FD_ZERO(&set);
        FD_SET(fd, &set);
        timeval tv{0, 2000};
        select(fd + 1, &set, nullptr, nullptr, &tv);
    }
    return false;
}

struct Sample {
    double ms;
    long kb;
};

std::optional<Sample> measure(xcb_connection_t *c, const char *path, const std::string &display,
                              const std::string &home)
{
    while (xcb_generic_event_t *e = xcb_poll_for_event(c))
        free(e);
    const auto start = Clock::now();
    const pid_t pid = spawn(path, display, home);
    const bool mapped = waitForMap(c, start + std::chrono::seconds(30));
    const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    std::this_thread::sleep_for(std::chrono::seconds(1));
    const long kb = residentKb(pid);
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    if (!mapped || kb < 0)
        return std::nullopt;
    return Sample{ms, kb};
}

// Starts an Xvfb that picks its own display number; its pid, or -1.
pid_t startXvfb(std::string &display)
{
    int pipefd[2];
    if (pipe(pipefd) != 0)
        return -1;
    const pid_t xvfb = fork();
    if (xvfb == 0) {
        close(pipefd[0]);
        const std::string fd = std::to_string(pipefd[1]);
        const int null = open("/dev/null", O_WRONLY);
        dup2(null, 2);
        // -noreset: a program connecting while the server resets after the
        // previous one left would be dropped.
        execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1024x768x24", "-nolisten", "tcp",
               "-noreset", static_cast<char *>(nullptr));
        _exit(127);
    }
    close(pipefd[1]);
    char buf[32] = {};
    const ssize_t n = read(pipefd[0], buf, sizeof buf - 1);
    close(pipefd[0]);
    if (n <= 0) {
        waitpid(xvfb, nullptr, 0);
        return -1;
    }
    display = std::string(":").append(buf, strcspn(buf, "\n"));
    return xvfb;
}

template <typename T> T median(std::vector<T> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

} // namespace

int main(int argc, char **argv)
{
    // Rounds of the two programs in turn; the first argument, if given.
    const int Runs = argc > 1 && std::atoi(argv[1]) > 0 ? std::atoi(argv[1]) : DefaultRuns;
    char home[] = "/tmp/huevane-bench-XXXXXX";
    if (!mkdtemp(home)) {
        std::perror("mkdtemp");
        return 1;
    }
    const std::string h = home;
    mkdir((h + "/runtime").c_str(), 0700);
    std::ofstream(h + "/asound.conf").close();

    pid_t xvfb = -1;
    std::string display;
    xcb_connection_t *c = nullptr;
    // Xvfbs started at the same moment by other programs can race for one
    // display number and the loser exits; ours is kept once it answers and
    // is still alive, so nothing is measured on someone else's server.
    for (int attempt = 0; attempt < 5 && !c; ++attempt) {
        xvfb = startXvfb(display);
        if (xvfb < 0)
            continue;
        c = xcb_connect(display.c_str(), nullptr);
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        if (!xcb_connection_has_error(c) && waitpid(xvfb, nullptr, WNOHANG) == 0)
            break;
        xcb_disconnect(c);
        c = nullptr;
        kill(xvfb, SIGTERM);
        waitpid(xvfb, nullptr, 0);
        xvfb = -1;
    }
    if (!c) {
        std::fprintf(stderr, "no Xvfb of our own could be started\n");
        return 1;
    }

    int code = 1;
    {
        xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
        const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        xcb_change_window_attributes(c, screen->root, XCB_CW_EVENT_MASK, &mask);
        xcb_flush(c);

        std::vector<double> appMs, baseMs;
        std::vector<long> appKb, baseKb;
        measure(c, BASELINE_PATH, display, h); // warm the caches for both
        measure(c, ORVHUEVANE_PATH, display, h);
        for (int i = 0; i < Runs; ++i) {
            if (auto s = measure(c, BASELINE_PATH, display, h)) {
                baseMs.push_back(s->ms);
                baseKb.push_back(s->kb);
            }
            if (auto s = measure(c, ORVHUEVANE_PATH, display, h)) {
                appMs.push_back(s->ms);
                appKb.push_back(s->kb);
            }
        }
        if (!appMs.empty() && !baseMs.empty()) {
            const double tApp = median(appMs), tBase = median(baseMs);
            const long mApp = median(appKb), mBase = median(baseKb);
            std::printf("startup to map (median of %d): orvhuevane %.1f ms, baseline %.1f ms, ratio %.3f (goal <= 1.10)\n",
                        Runs, tApp, tBase, tApp / tBase);
            std::printf("resident memory after 1 s:     orvhuevane %ld kB, baseline %ld kB, ratio %.3f (goal <= 1.15)\n",
                        mApp, mBase, double(mApp) / double(mBase));
            code = 0;
        } else {
            std::fprintf(stderr, "no window was mapped\n");
        }
    }
    xcb_disconnect(c);
    kill(xvfb, SIGTERM);
    waitpid(xvfb, nullptr, 0);
    std::string rm = "rm -rf '" + h + "'";
    if (std::system(rm.c_str()) != 0)
        code = code ? code : 1;
    return code;
}
