#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Drives the real program under its own Xvfb: opens the About window from the
main window, checks where it opens, its size and its look on a screenshot,
closes it with Esc and checks it is gone while the main window stays."""
from e2elib import ABOUT_BUTTON, ABOUT_H, ABOUT_W, SCREEN_H, SCREEN_W, e2e_main, wait_for


def test(s, app, failures):
    proc = s.start(app)
    _, left, top = s.wait_main_window(proc)
    s.click(left + ABOUT_BUTTON[0], top + ABOUT_BUTTON[1])
    wid, x, y = wait_for("the About window", lambda: s.find_window("About", ABOUT_W, ABOUT_H), timeout=30)
    if (x, y) != ((SCREEN_W - ABOUT_W) // 2, (SCREEN_H - ABOUT_H) // 2):
        failures.append("the About window is at %d,%d, not centred" % (x, y))

    expect = {
        "title bar": ((x + 20, y + 9), (0, 0, 0)),
        "left frame": ((x, y + 150), (0, 0, 0)),
        "right frame": ((x + 349, y + 150), (0, 0, 0)),
        "bottom frame": ((x + 175, y + 305), (0, 0, 0)),
        "window colour": ((x + 3, y + 150), (215, 215, 200)),
        "separator, grey row": ((x + 200, y + 152), (128, 128, 128)),
        "separator, white row": ((x + 200, y + 153), (255, 255, 255)),
        "picture's transparent corner": ((x + 8, y + 79), (215, 215, 200)),
    }

    def wrong():
        got = s.pixels({name: at for name, (at, _) in expect.items()})
        return {name: (got[name], want) for name, (_, want) in expect.items() if got[name] != want}
    try:
        wait_for("the About window's look", lambda: not wrong(), timeout=20)
    except AssertionError:
        failures.append("About look: %r" % wrong())

    # Esc with the pointer and the keyboard focus on the About window.
    s.run_xdotool("mousemove", str(x + 30), str(y + 150))
    s.run_xdotool("windowfocus", wid)
    s.key("Escape")
    try:
        wait_for("the About window to close", lambda: not s.find_window("About", ABOUT_W, ABOUT_H), timeout=20)
    except AssertionError:
        failures.append("the About window is still open after Esc")
    if proc.poll() is not None:
        failures.append("the program ended with the About window")
    elif not s.find_window("OrvikHuevane", 507, 175):
        failures.append("the main window is gone")


if __name__ == "__main__":
    e2e_main("about_e2e", test)
