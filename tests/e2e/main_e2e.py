#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Drives the real orvhuevane under a private Xvfb like a user: finds its
borderless window, checks what it shows, converts an HTML text with "<<<",
reads the result back through the clipboard and ends it with Alt+C. Qt's
command-line options given to it are ignored."""
import subprocess

from e2elib import MAIN_H, MAIN_W, SCREEN_H, SCREEN_W, e2e_main, ended, wait_for


def test(s, app, failures):
    # The program takes no command line: Qt's own options must not steer
    # it either (with -platform obeyed, no window would reach the X server).
    proc = subprocess.Popen([app, "-platform", "offscreen", "-reverse"], env=s.env,
                            stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
    s.procs.append(proc)
    _, left, top = s.wait_main_window(proc)
    if (left, top) != ((SCREEN_W - MAIN_W) // 2, (SCREEN_H - MAIN_H) // 2):
        failures.append("window not centred: %d,%d" % (left, top))

    def looks(checks):
        got = s.pixels({name: (left + x, top + y) for name, (x, y, _) in checks.items()})
        return {n: (got[n], want) for n, (_, _, want) in checks.items() if got[n] != want}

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
    s.type_into(left + 320 + 40 + 44, top + 24 + 32 + 9, "#00FF80")
    s.click(left + 320 + 4 + 16, top + 24 + 32 + 9)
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
    s.click(left + 320 + 40 + 44, top + 24 + 56 + 9)
    s.key("ctrl+a", "ctrl+c")
    try:
        wait_for("the Decimal text", lambda: s.clipboard() == "8453888", timeout=20)
    except AssertionError:
        failures.append("Decimal text: %r" % s.clipboard())

    # Alt+C ends the application at once.
    s.key("alt+c")
    ended(proc, "Alt+C", failures)


if __name__ == "__main__":
    e2e_main("main_e2e", test)
