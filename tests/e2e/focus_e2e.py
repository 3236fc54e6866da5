#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Keyboard focus in the real program under its own Xvfb (no window manager):
text typed into a notation field keeps going there after a drag of the title
bar and after clicks on a label, a flat panel, a swatch and the window, and
after the colour dialog and the About window close. An error box gives the
focus back to the button that had it. The plain C and A act right after start
and after a flat button was pressed with the mouse."""

from e2elib import CONVERT, HTML_CONVERT, HTML_FIELD, MAIN_H, MAIN_W, e2e_main, ended, run, wait_for

# Client positions.
PANEL = (8 + 120 + 40, 24 + 8 + 30)


def test(s, app, failures):
    proc = s.start(app)
    wid, left, top = s.wait_main_window(proc)

    def at(point):
        return left + point[0], top + point[1]

    def windows(name):
        return run(["xdotool", "search", "--onlyvisible", "--name", name], s.env).stdout.split()

    def close_with_escape(name, what):
        """Focuses the modal window called name, as a click on it would, and closes it with Esc."""
        ids = wait_for(what, lambda: windows(name), timeout=30)
        s.run_xdotool("windowfocus", "--sync", ids[0])
        s.key("Escape")
        wait_for(what + " to close", lambda: not windows(name), timeout=30)
        # The program gives the activation back to the main window itself.
        wait_for("the main window to be active again after " + what,
                 lambda: s.run_xdotool("getwindowfocus").stdout.strip() == wid, timeout=30)

    def field_text():
        s.click(*at(HTML_FIELD))
        s.key("ctrl+a", "ctrl+c")
        try:
            return wait_for("the clipboard", s.clipboard, timeout=10)
        except AssertionError:
            return ""

    # Right after start no field has the focus: the plain A opens About.
    s.run_xdotool("mousemove", str(left + 300), str(top + 150))
    s.run_xdotool("windowfocus", "--sync", wid)
    s.key("a")
    try:
        close_with_escape("^About$", "the About window from the plain A")
    except AssertionError as e:
        failures.append("right after start: %s" % e)

    s.type_into(*at(HTML_FIELD), "#ab")
    typed = "#ab"
    steps = [
        ("a drag of the title bar", None),
        ("a click on a label", (248 + 10, 32 + 6)),
        ("a click on a flat panel", (320 + 168, 24 + 20)),
        ("a click on a swatch", (8 + 81 + 5, 24 + 8 + 5)),
        ("a click on the window", (300, 150)),
        ("the colour dialog", PANEL),
        ("the About window", "alt+a"),
    ]
    for n, (what, where) in enumerate(steps):
        if where is None:
            s.run_xdotool("mousemove", str(left + 100), str(top + 8), "mousedown", "1")
            s.run_xdotool("mousemove", str(left + 140), str(top + 48))
            s.run_xdotool("mousemove", str(left + 160), str(top + 58), "mouseup", "1")
            wid, left, top = wait_for("the moved window", lambda: (
                (w := s.find_window("OrvikHuevane", MAIN_W, MAIN_H)) and (w[1], w[2]) != (left, top) and w))
        elif where == "alt+a":
            s.key("alt+a")
            close_with_escape("^About$", "the About window")
        else:
            s.click(*at(where))
            if where == PANEL:
                close_with_escape("Select Colou?r", "the colour dialog")
        digit = str(n + 1)
        s.type(digit)
        typed += digit
        if proc.poll() is not None:
            failures.append("the program ended when C was typed after %s" % what)
            break
        if windows("^About$"):
            failures.append("typing opened the About window after %s" % what)
            close_with_escape("^About$", "the About window")

    if proc.poll() is None:
        # Every digit went into the field.
        s.type("c")
        got = field_text()
        if proc.poll() is not None:
            failures.append("the C typed into the field ended the program (it held %r)" % typed)
        elif got != typed + "c":
            failures.append("the HTML field holds %r, expected %r" % (got, typed + "c"))

        # "<<<" with a text that is no colour: an error box. Closed, the
        # focus is back on the button, so Space presses it again.
        s.key("ctrl+a")
        s.type("zz")
        s.click(*at(HTML_CONVERT))
        try:
            close_with_escape("^OrvHuevane$", "the error box")
            s.key("space")
            close_with_escape("^OrvHuevane$", "the error box after Space on the button")
        except AssertionError as e:
            failures.append(str(e))

        # A flat button pressed with the mouse holds the focus: C ends the run.
        s.click(*at(CONVERT))
        s.key("c")
        ended(proc, "the plain C after a button press", failures)


if __name__ == "__main__":
    e2e_main("focus_e2e", test)
