#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""The settings survive a restart of the real program: the first start is
centred and creates an empty settings file; a conversion, a drag of the title
bar, an unconverted edit and the Close button leave the twenty values; the
next start shows the same colour and texts at the same place, converting
nothing; the window system's close request saves once more, with "Visible" 0
and no second save when the window is destroyed."""
import ctypes
import os

from e2elib import (CLOSE_BUTTON, DECIMAL_FIELD, DELPHI_FIELD, HTML_CONVERT, HTML_FIELD, MAIN_H, MAIN_W, SCREEN_H,
                    SCREEN_W, e2e_main, run, wait_for)

# Client positions of the controls the test uses.
PANEL = (8 + 120 + 10, 24 + 8 + 5)

EXPECTED_NAMES = [
    "FormVersion", "Flags", "ShowCmd", "PixelsPerInch",
    "MinMaxPos(%dx%d)" % (SCREEN_W, SCREEN_H), "MinMaxPos",
    "NormPos(%dx%d)" % (SCREEN_W, SCREEN_H), "NormPos", "Visible",
    "pnlColor_Color", "ColorDialog1_Color", "lbRed_Caption", "lbBlue_Caption", "lbGreen_Caption",
    "edRed_ColorFlat", "edGreen_ColorFlat", "edBlue_ColorFlat",
    "edDelphi_Text", "edHtml_Text", "edDecimal_Text",
]


def request_close(display, window):
    """Sends WM_DELETE_WINDOW, as a window manager's close does (xdotool has no such command)."""
    class ClientMessage(ctypes.Structure):
        _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                    ("display", ctypes.c_void_p), ("window", ctypes.c_ulong), ("message_type", ctypes.c_ulong),
                    ("format", ctypes.c_int), ("data", ctypes.c_long * 5)]

    class Event(ctypes.Union):
        _fields_ = [("xclient", ClientMessage), ("pad", ctypes.c_long * 24)]

    x = ctypes.CDLL("libX11.so.6")
    x.XOpenDisplay.restype = ctypes.c_void_p
    x.XOpenDisplay.argtypes = [ctypes.c_char_p]
    x.XInternAtom.restype = ctypes.c_ulong
    x.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
    x.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long, ctypes.c_void_p]
    x.XCloseDisplay.argtypes = [ctypes.c_void_p]
    d = x.XOpenDisplay(display.encode())
    if not d:
        raise AssertionError("cannot open display " + display)
    ev = Event()
    ev.xclient.type = 33  # ClientMessage
    ev.xclient.window = int(window)
    ev.xclient.message_type = x.XInternAtom(d, b"WM_PROTOCOLS", 0)
    ev.xclient.format = 32
    ev.xclient.data[0] = x.XInternAtom(d, b"WM_DELETE_WINDOW", 0)
    x.XSendEvent(d, int(window), 0, 0, ctypes.byref(ev))
    x.XCloseDisplay(d)  # flushes


def read_main_section(path):
    values, section = [], None
    with open(path, encoding="utf-8") as f:
        for line in f.read().splitlines():
            if line.startswith("["):
                section = line
            elif section == "[Main]" and "=" in line:
                values.append(tuple(line.split("=", 1)))
    return values


def test(s, app, failures):
    conf = s.settings_file
    # First start: centred, and the settings file exists and is empty.
    proc = s.start(app)
    _, left, top = s.wait_main_window(proc)
    centre = ((SCREEN_W - MAIN_W) // 2, (SCREEN_H - MAIN_H) // 2)
    if (left, top) != centre:
        failures.append("first start not centred: %d,%d" % (left, top))
    if not os.path.isfile(conf) or os.path.getsize(conf) != 0:
        failures.append("first start did not create an empty settings file")

    def at(point):
        return left + point[0], top + point[1]

    s.type_into(*at(HTML_FIELD), "#00FF80")
    s.click(*at(HTML_CONVERT))
    wait_for("the converted colour", lambda: s.pixels({"p": at(PANEL)})["p"] == (0, 255, 128), timeout=30)

    # Drag the window by its title bar.
    run(["xdotool", "mousemove", str(left + 100), str(top + 9), "mousedown", "1"], s.env)
    for step in range(1, 6):
        run(["xdotool", "mousemove", str(left + 100 + 10 * step), str(top + 9 + 8 * step)], s.env)
    run(["xdotool", "mouseup", "1"], s.env)
    # Motion events may still be arriving: wait for the place the drag ends at.
    dropped = (centre[0] + 50, centre[1] + 40)
    try:
        wait_for("the dragged window", lambda: s.wait_main_window()[1:] == dropped, timeout=20)
    except AssertionError:
        failures.append("drag moved the window to %d,%d" % s.wait_main_window()[1:])
    _, left, top = s.wait_main_window()

    # An edit that is not converted is kept as typed.
    s.type_into(*at(DELPHI_FIELD), "clRed ")
    s.click(*at(CLOSE_BUTTON))
    code = proc.wait(timeout=30)
    if code != 0:
        failures.append("Close ended with %d: %s" % (code, proc.stdout.read()[-2000:]))

    values = read_main_section(conf)
    names = [n for n, _ in values]
    if names != EXPECTED_NAMES:
        failures.append("stored names: %r" % names)
    stored = dict(values)
    want = {
        "FormVersion": "0", "ShowCmd": "1", "Visible": "1",
        "NormPos": "%d,%d,%d,%d" % (left, top, left + MAIN_W, top + MAIN_H),
        "pnlColor_Color": "8453888", "lbRed_Caption": "0", "lbGreen_Caption": "255", "lbBlue_Caption": "128",
        "edRed_ColorFlat": "0", "edGreen_ColorFlat": "255", "edBlue_ColorFlat": "128",
        "edDelphi_Text": "clRed", "edHtml_Text": "#00FF80", "edDecimal_Text": "8453888",
    }
    for name, text in want.items():
        if stored.get(name) != text:
            failures.append("%s stored as %r, expected %r" % (name, stored.get(name), text))

    # Second start: same place, same colour, same texts, nothing converted.
    proc = s.start(app)
    wid, left2, top2 = s.wait_main_window(proc)
    if (left2, top2) != (left, top):
        failures.append("second start at %d,%d, expected %d,%d" % (left2, top2, left, top))
    left, top = left2, top2
    got = s.pixels({"panel": at(PANEL)})
    if got["panel"] != (0, 255, 128):
        failures.append("restored panel colour %r" % (got["panel"],))
    for field, expected in ((DELPHI_FIELD, "clRed"), (DECIMAL_FIELD, "8453888")):
        s.click(*at(field))
        s.key("ctrl+a", "ctrl+c")
        try:
            wait_for("the field text %s" % expected, lambda: s.clipboard() == expected, timeout=20)
        except AssertionError:
            failures.append("restored field text %r, expected %r" % (s.clipboard(), expected))
    # The window system's close request: saved on the question, not again on destroy.
    request_close(s.env["DISPLAY"], wid)
    code = proc.wait(timeout=30)
    if code != 0:
        failures.append("close request ended with %d: %s" % (code, proc.stdout.read()[-2000:]))
    again = read_main_section(conf)
    if again != [(n, "0" if n == "Visible" else t) for n, t in values]:
        failures.append("after the close request: %r" % again)

    # The session ending (SIGTERM) closes the same way, and saves what changed.
    proc = s.start(app)
    s.wait_main_window(proc)
    s.type_into(*at(HTML_FIELD), "#123456")
    s.key("ctrl+a", "ctrl+c")
    wait_for("the typed text", lambda: s.clipboard() == "#123456", timeout=20)
    proc.terminate()
    code = proc.wait(timeout=30)
    if code != 0:
        failures.append("SIGTERM ended with %d: %s" % (code, proc.stdout.read()[-2000:]))
    stored = dict(read_main_section(conf))
    if stored.get("edHtml_Text") != "#123456" or stored.get("Visible") != "0":
        failures.append("after SIGTERM: edHtml_Text %r, Visible %r"
                        % (stored.get("edHtml_Text"), stored.get("Visible")))


if __name__ == "__main__":
    e2e_main("settings_e2e", test)
