#!/usr/bin/env python3
"""Drives the real orvhuevane under a private Xvfb like a user: finds its
borderless window, checks what it shows, converts an HTML text with "<<<",
reads the result back through the clipboard and ends it with Alt+C."""
import os
import shutil
import subprocess
import sys
import tempfile
import time

SKIP = 77
WIDTH, HEIGHT = 507, 175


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


def pixel(env, png, x, y):
    out = run(["convert", png, "-format", "%%[pixel:p{%d,%d}]" % (x, y), "info:"], env).stdout.strip()
    # srgb(r,g,b) or a colour name such as "black"
    if out.startswith("srgb("):
        return tuple(int(v) for v in out[5:-1].split(",")[:3])
    names = {"black": (0, 0, 0), "white": (255, 255, 255), "red": (255, 0, 0), "lime": (0, 255, 0)}
    return names.get(out, out)


def main():
    app = sys.argv[1]
    for tool in ("Xvfb", "xdotool", "import", "convert", "xclip"):
        if not shutil.which(tool):
            print("missing " + tool)
            return SKIP

    tmp = tempfile.mkdtemp(prefix="huevane-e2e-")
    procs = []
    failures = []
    try:
        read_fd, write_fd = os.pipe()
        xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(write_fd), "-screen", "0", "1024x768x24",
                                 "-nolisten", "tcp"], pass_fds=(write_fd,),
                                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        procs.append(xvfb)
        os.close(write_fd)
        with os.fdopen(read_fd) as f:
            display = f.readline().strip()
        if not display:
            raise AssertionError("Xvfb gave no display")

        empty_alsa = os.path.join(tmp, "asound.conf")
        open(empty_alsa, "w").close()
        runtime = os.path.join(tmp, "runtime")
        os.mkdir(runtime, 0o700)
        env = dict(os.environ)
        env.pop("QT_QPA_PLATFORM", None)
        env.update({"DISPLAY": ":" + display, "HOME": tmp, "XDG_CONFIG_HOME": os.path.join(tmp, "config"),
                    "XDG_RUNTIME_DIR": runtime, "ALSA_CONFIG_PATH": empty_alsa, "QT_QPA_PLATFORM": "xcb"})

        proc = subprocess.Popen([app], env=env, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
        procs.append(proc)

        def find_window():
            out = run(["xdotool", "search", "--onlyvisible", "--name", "OrvikHuevane"], env).stdout.split()
            for wid in out:
                geo = run(["xdotool", "getwindowgeometry", "--shell", wid], env).stdout
                vals = dict(line.split("=", 1) for line in geo.split() if "=" in line)
                if vals.get("WIDTH") == str(WIDTH) and vals.get("HEIGHT") == str(HEIGHT):
                    return wid, int(vals["X"]), int(vals["Y"])
            return None

        wid, left, top = wait_for("the main window", find_window)
        if (left, top) != ((1024 - WIDTH) // 2, (768 - HEIGHT) // 2):
            failures.append("window not centred: %d,%d" % (left, top))

        shot = os.path.join(tmp, "shot.png")

        def looks(checks):
            run(["import", "-window", "root", shot], env)
            got = {name: pixel(env, shot, left + x, top + y) for name, (x, y, _) in checks.items()}
            bad = {n: (got[n], want) for n, (_, _, want) in checks.items() if got[n] != want}
            return bad

        start = {
            "title bar": (100, 5, (0, 0, 0)),
            "left frame": (0, 100, (0, 0, 0)),
            "window colour": (300, 150, (215, 215, 200)),
            "colour panel": (8 + 120 + 10, 24 + 8 + 5, (255, 0, 250)),
        }
        bad = looks(start)
        if bad:
            failures.append("start look: %r" % bad)

        # Type a notation into the HTML field and press the "<<<" beside it.
        def click(x, y):
            run(["xdotool", "mousemove", str(left + x), str(top + y), "click", "1"], env)

        click(320 + 40 + 44, 24 + 32 + 9)
        run(["xdotool", "key", "ctrl+a"], env)
        run(["xdotool", "type", "--delay", "20", "#00FF80"], env)
        click(320 + 4 + 16, 24 + 32 + 9)
        after = {
            "colour panel": (8 + 120 + 10, 24 + 8 + 5, (0, 255, 128)),
            "red swatch": (8 + 81 + 5, 24 + 8 + 5, (0, 0, 0)),
            "green swatch": (8 + 81 + 5, 24 + 32 + 5, (255, 0, 0)),
            "blue swatch": (8 + 81 + 5, 24 + 56 + 5, (128, 0, 0)),
        }
        try:
            wait_for("the converted colour", lambda: not looks(after), timeout=30)
        except AssertionError:
            failures.append("after conversion: %r" % looks(after))

        # The Decimal field now holds the converted value.
        click(320 + 40 + 44, 24 + 56 + 9)
        run(["xdotool", "key", "ctrl+a", "ctrl+c"], env)

        def clipboard():
            try:
                return run(["xclip", "-o", "-selection", "clipboard"], env, timeout=5).stdout.strip()
            except subprocess.TimeoutExpired:
                return ""
        try:
            wait_for("the Decimal text", lambda: clipboard() == "8453888", timeout=20)
        except AssertionError:
            failures.append("Decimal text: %r" % clipboard())

        # Alt+C ends the application at once.
        run(["xdotool", "key", "alt+c"], env)
        try:
            code = proc.wait(timeout=30)
            if code != 0:
                failures.append("exit code %d: %s" % (code, proc.stdout.read()[-2000:]))
        except subprocess.TimeoutExpired:
            failures.append("Alt+C did not end the application")
    finally:
        for p in reversed(procs):
            if p.poll() is None:
                p.kill()
                p.wait()
        shutil.rmtree(tmp, ignore_errors=True)

    for f in failures:
        print("FAIL: " + f)
    print("%d passed, %d failed" % (0 if failures else 1, 1 if failures else 0))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
