#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""What the real program hands to the desktop, under its own Xvfb without a
desktop session: the window system's names of both windows are exactly their
captions, and the About window's mail link reaches the desktop's opener
(a stub xdg-open first on PATH that records its argument) as a valid address."""
from e2elib import ABOUT_BUTTON, ABOUT_H, ABOUT_W, e2e_main, run, wait_for

MAIL_LABEL = (64 + 20, 128 + 6)
MAIL_LINK = "mailto:orvik@example.com?subject=OrvikHuevane"


def names(s, wid):
    """{property: value} of the window's WM_NAME and _NET_WM_NAME, as xprop prints them."""
    out = run(["xprop", "-id", wid, "WM_NAME", "_NET_WM_NAME"], s.env).stdout
    found = {}
    for line in out.splitlines():
        prop, _, value = line.partition(" = ")
        found[prop.split("(")[0]] = value
    return found


def test(s, app, failures):
    opened = s.record_opener()
    # No desktop session: the opener is found on PATH, not through a portal.
    for var in ("DBUS_SESSION_BUS_ADDRESS", "XDG_CURRENT_DESKTOP", "DESKTOP_SESSION"):
        s.env.pop(var, None)
    proc = s.start(app)
    wid, left, top = s.wait_main_window(proc)
    want = {"WM_NAME": '"OrvikHuevane"', "_NET_WM_NAME": '"OrvikHuevane"'}
    if names(s, wid) != want:
        failures.append("main window names %r" % names(s, wid))

    s.click(left + ABOUT_BUTTON[0], top + ABOUT_BUTTON[1])
    about, x, y = wait_for("the About window", lambda: s.find_window("About", ABOUT_W, ABOUT_H), timeout=30)
    want = {"WM_NAME": '"About"', "_NET_WM_NAME": '"About"'}
    if names(s, about) != want:
        failures.append("About window names %r" % names(s, about))

    s.click(x + MAIL_LABEL[0], y + MAIL_LABEL[1])
    try:
        got = wait_for("the opener to run", opened, timeout=30)
        if got != [MAIL_LINK]:
            failures.append("the opener got %r, expected %r" % (got, [MAIL_LINK]))
    except AssertionError as e:
        failures.append(str(e))
    if not s.find_window("About", ABOUT_W, ABOUT_H):
        failures.append("the About window closed at the mail link")


if __name__ == "__main__":
    e2e_main("names_e2e", test)
