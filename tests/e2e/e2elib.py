# SPDX-License-Identifier: MIT
"""Shared pieces of the end-to-end tests: a private Xvfb, the real program
started in a clean home, looking at and clicking its windows, and the runner
that gives a test its session and turns its failures into the exit code."""
import os
import shutil
import subprocess
import sys
import tempfile
import threading
import time

SCREEN_W, SCREEN_H = 1024, 768
MAIN_W, MAIN_H = 507, 175
ABOUT_W, ABOUT_H = 350, 306

# Controls of the main window, as offsets from its top-left corner.
CLOSE_BUTTON = (416 + 37, 112 + 12)
ABOUT_BUTTON = (416 + 37, 144 + 12)
CONVERT = (232 + 37, 48 + 12)
DELPHI_FIELD = (320 + 40 + 44, 24 + 8 + 9)
HTML_FIELD = (320 + 40 + 44, 24 + 32 + 9)
DECIMAL_FIELD = (320 + 40 + 44, 24 + 56 + 9)
DELPHI_CONVERT = (320 + 4 + 16, 24 + 8 + 9)
HTML_CONVERT = (320 + 4 + 16, 24 + 32 + 9)
# The colour panel, clear of its caption: a click opens the colour dialog.
PANEL_CLICK = (8 + 120 + 40, 24 + 8 + 33)


def run(args, env, timeout=20):
    return subprocess.run(args, env=env, capture_output=True, text=True, timeout=timeout)


def wait_for(what, probe, timeout=60.0):
    end = time.monotonic() + timeout
    while time.monotonic() < end:
        value = probe()
        if value:
            return value
        time.sleep(0.2)
    raise AssertionError("timed out waiting for " + what)


def ended(proc, what, failures):
    """Waits for the program to end by itself; what did not go as it
    should goes to failures, named by what."""
    try:
        code = proc.wait(timeout=30)
        if code != 0:
            failures.append("%s: exit code %d: %s" % (what, code, proc.stdout.read()[-2000:]))
    except subprocess.TimeoutExpired:
        failures.append("%s: the program is still running" % what)


def report(name, failures):
    """Prints the failures and the verdict; the exit code for them."""
    for f in failures:
        print("FAIL: " + f)
    print("%s: %s" % (name, "failed" if failures else "passed"))
    return 1 if failures else 0


SKIPPED = 77  # ctest's SKIP_RETURN_CODE for these tests


def skip(why):
    """Ends the test as skipped, saying why; from a test's body too, whose
    session is closed on the way out and whose failures are not reported."""
    print(why)
    sys.exit(SKIPPED)


def e2e_main(name, test, **session_args):
    """Runs test(s, app, ..., failures) in a new Session(**session_args) and
    exits with report's verdict. app and any further arguments are the command
    line's; the test appends what failed to failures. The session is closed
    however the test ends; an exception from the test ends the run with its
    traceback, unreported."""
    s = Session(**session_args)
    failures = []
    try:
        test(s, *sys.argv[1:], failures)
    finally:
        s.close()
    sys.exit(report(name, failures))


class Session:
    """One Xvfb and a temporary home; programs started in it share both."""

    def __init__(self, xvfb_args=(), size=(SCREEN_W, SCREEN_H)):
        self.tmp = tempfile.mkdtemp(prefix="huevane-e2e-")
        self.xvfb_args = list(xvfb_args)
        self.size = size
        self.procs = []
        display = None
        for _ in range(5):
            display = self._start_xvfb()
            if display:
                break
        if not display:
            self.close()
            raise AssertionError("no Xvfb could be started")
        empty_alsa = os.path.join(self.tmp, "asound.conf")
        open(empty_alsa, "w").close()
        runtime = os.path.join(self.tmp, "runtime")
        os.mkdir(runtime, 0o700)
        self.config = os.path.join(self.tmp, "config")
        self.settings_file = os.path.join(self.config, "Orvik", "OrvikHuevane.conf")
        self.env = dict(os.environ)
        self.env.update({"DISPLAY": ":" + display, "HOME": self.tmp, "XDG_CONFIG_HOME": self.config,
                         "XDG_RUNTIME_DIR": runtime, "ALSA_CONFIG_PATH": empty_alsa, "QT_QPA_PLATFORM": "xcb"})
        self.shot = os.path.join(self.tmp, "shot.png")

    def _start_xvfb(self):
        """Starts an Xvfb on a display it picks itself; the display number once
        the server is really ours and answering, else None."""
        read_fd, write_fd = os.pipe()
        # -noreset: by default the server resets when its last client leaves,
        # here the probe below, and a program connecting during that reset is
        # dropped ("could not connect to display") on a loaded machine.
        xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(write_fd), "-screen", "0",
                                 "%dx%d" % self.size + "x24", "-nolisten", "tcp", "-noreset"]
                                + self.xvfb_args,
                                pass_fds=(write_fd,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write_fd)
        with os.fdopen(read_fd) as f:
            display = f.readline().strip()
        # Xvfbs started at the same moment can race for one display number;
        # the loser exits. Keep ours only once it answers and is still alive.
        end = time.monotonic() + 10
        while display and xvfb.poll() is None and time.monotonic() < end:
            probe = subprocess.run(["xdpyinfo", "-display", ":" + display], stdout=subprocess.DEVNULL,
                                   stderr=subprocess.DEVNULL)
            if probe.returncode == 0:
                time.sleep(0.2)
                if xvfb.poll() is None:
                    self.procs.append(xvfb)
                    return display
                break
            time.sleep(0.1)
        if xvfb.poll() is None:
            xvfb.kill()
        xvfb.wait()
        return None

    def record_opener(self):
        """Puts a stand-in xdg-open first on PATH for the programs started
        from now on; it writes each argument it gets on a line of a file. The
        result is a probe for wait_for: those lines once it has run."""
        record = os.path.join(self.tmp, "opened.txt")
        bin_dir = os.path.join(self.tmp, "bin")
        os.makedirs(bin_dir, exist_ok=True)
        opener = os.path.join(bin_dir, "xdg-open")
        with open(opener, "w") as f:
            f.write('#!/bin/sh\nprintf "%%s\\n" "$@" >> "%s"\n' % record)
        os.chmod(opener, 0o755)
        self.env["PATH"] = bin_dir + os.pathsep + self.env.get("PATH", "/usr/bin:/bin")

        def opened():
            if not os.path.exists(record):
                return None
            with open(record) as f:
                text = f.read()
            return text.endswith("\n") and text.splitlines()
        return opened

    def start(self, app):
        proc = subprocess.Popen([app], env=self.env, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
        self.procs.append(proc)
        return proc

    def find_window(self, name, width, height):
        """(id, left, top) of a visible window with that title and size, or None."""
        out = run(["xdotool", "search", "--onlyvisible", "--name", name], self.env).stdout.split()
        for wid in out:
            geo = run(["xdotool", "getwindowgeometry", "--shell", wid], self.env).stdout
            vals = dict(line.split("=", 1) for line in geo.split() if "=" in line)
            if vals.get("WIDTH") == str(width) and vals.get("HEIGHT") == str(height):
                return wid, int(vals["X"]), int(vals["Y"])
        return None

    def wait_main_window(self, proc=None):
        """Waits for the main window; fails at once, with its output, if proc ends first."""
        def probe():
            if proc is not None and proc.poll() is not None:
                raise AssertionError("the program ended with %d before its window appeared: %s"
                                     % (proc.returncode, proc.stdout.read()[-3000:]))
            return self.find_window("OrvikHuevane", MAIN_W, MAIN_H)
        return wait_for("the main window", probe)

    def pixels(self, points):
        """Screen colours (r, g, b) at the given {name: (x, y)} points."""
        run(["import", "-window", "root", self.shot], self.env)
        return {name: self._pixel(x, y) for name, (x, y) in points.items()}

    def _pixel(self, x, y):
        out = run(["convert", self.shot, "-format", "%%[pixel:p{%d,%d}]" % (x, y), "info:"], self.env).stdout.strip()
        if out.startswith("srgb("):
            return tuple(int(v) for v in out[5:-1].split(",")[:3])
        names = {"black": (0, 0, 0), "white": (255, 255, 255), "red": (255, 0, 0), "lime": (0, 255, 0)}
        return names.get(out, out)

    def click(self, x, y):
        run(["xdotool", "mousemove", str(x), str(y), "click", "1"], self.env)

    def run_xdotool(self, *args):
        return run(["xdotool", *args], self.env)

    def key(self, *keys):
        run(["xdotool", "key", *keys], self.env)

    def type(self, text):
        run(["xdotool", "type", "--delay", "20", text], self.env)

    def type_into(self, x, y, text):
        """Clicks the field at x, y and types text over all it held."""
        self.click(x, y)
        self.key("ctrl+a")
        self.type(text)

    def clipboard(self):
        try:
            return run(["xclip", "-o", "-selection", "clipboard"], self.env, timeout=5).stdout.strip()
        except subprocess.TimeoutExpired:
            return ""

    def close(self):
        for p in reversed(self.procs):
            if p.poll() is None:
                p.kill()
                p.wait()
        shutil.rmtree(self.tmp, ignore_errors=True)


class AccessibilityBus:
    """A private session bus whose org.a11y.Bus has been asked for its
    address, so programs started on it publish their widgets."""

    def __init__(self, env):
        out = subprocess.run(["dbus-daemon", "--session", "--fork", "--print-address=1", "--print-pid=1"],
                             env=env, capture_output=True, text=True, timeout=20).stdout.split()
        self.address, self.pid = out[0], int(out[1])
        env["DBUS_SESSION_BUS_ADDRESS"] = self.address
        env.pop("AT_SPI_BUS_ADDRESS", None)
        env["QT_LINUX_ACCESSIBILITY_ALWAYS_ON"] = "1"
        reply = subprocess.run(["dbus-send", "--session", "--print-reply", "--dest=org.a11y.Bus", "/org/a11y/bus",
                                "org.a11y.Bus.GetAddress"], env=env, capture_output=True, text=True, timeout=30)
        if reply.returncode != 0:
            raise AssertionError("no accessibility bus: " + reply.stderr)

    def close(self):
        try:
            os.kill(self.pid, 15)
        except ProcessLookupError:
            pass


class Lines:
    """Collects a program's output lines as they come."""

    def __init__(self, proc):
        self.lines = []
        self._thread = threading.Thread(target=self._read, args=(proc,), daemon=True)
        self._thread.start()

    def _read(self, proc):
        for line in proc.stdout:
            self.lines.append(line.rstrip("\n"))

    def count(self, text):
        return sum(1 for line in self.lines if text in line)

    def starting(self, prefix):
        return [line for line in self.lines if line.startswith(prefix)]
