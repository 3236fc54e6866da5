#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""A notation text too large for the settings file: pasting more than 4 MiB
into the Delphi field and closing shows the save's error naming that value and
leaves the file of the previous run as it was; the next start shows no error
box and the previous values."""
from e2elib import CLOSE_BUTTON, DELPHI_FIELD, e2e_main, wait_for

ERROR_CAPTION = "OrvHuevane"
LARGEST_FILE = 4 * 1024 * 1024


def error_boxes(s):
    """Visible windows captioned like the error box (the main window is "OrvikHuevane")."""
    out = s.run_xdotool("search", "--onlyvisible", "--name", "^%s$" % ERROR_CAPTION).stdout
    return out.split()


def field_text(s, at):
    s.click(*at(DELPHI_FIELD))
    s.key("ctrl+a", "ctrl+c")
    return s.clipboard()


def test(s, app, failures):
    conf = s.settings_file
    # A first run leaves a file with a text of its own.
    proc = s.start(app)
    _, left, top = s.wait_main_window(proc)

    def at(point):
        return left + point[0], top + point[1]

    s.type_into(*at(DELPHI_FIELD), "clRed")
    s.click(*at(CLOSE_BUTTON))
    code = proc.wait(timeout=30)
    with open(conf, "rb") as f:
        before = f.read()
    if code != 0 or b"\nedDelphi_Text=clRed\n" not in before:
        failures.append("first run: exit %d, file %r" % (code, before[:400]))

    # Second run: the field grows by pasting its own text after it until
    # it holds 5 MiB, then the window closes.
    proc = s.start(app)
    _, left, top = s.wait_main_window(proc)
    s.type_into(*at(DELPHI_FIELD), "0123456789")
    length = 10
    while length < 5 * 1024 * 1024:
        s.key("ctrl+a", "ctrl+c", "End", "ctrl+v")
        length *= 2
    # The keys are handled in order, so the click comes after the last paste.
    s.click(*at(CLOSE_BUTTON))
    # The refused save's error box (its text is the file tests' concern);
    # OK ends the run.
    box = wait_for("the error box", lambda: error_boxes(s), timeout=60)
    s.run_xdotool("windowfocus", "--sync", box[0])
    s.key("Return")
    code = proc.wait(timeout=60)
    if code != 0:
        failures.append("second run ended with %d: %s" % (code, proc.stdout.read()[-2000:]))
    with open(conf, "rb") as f:
        after = f.read()
    if after != before:
        failures.append("the refused save changed the file (%d bytes, was %d)" % (len(after), len(before)))
    if len(after) > LARGEST_FILE:
        failures.append("the file holds %d bytes" % len(after))

    # Third run: no error box, the first run's text.
    proc = s.start(app)
    _, left, top = s.wait_main_window(proc)
    if error_boxes(s):
        failures.append("an error box at the next start")
    text = field_text(s, at)
    if text != "clRed":
        failures.append("restored Delphi text %r" % text[:100])
    s.click(*at(CLOSE_BUTTON))
    code = proc.wait(timeout=30)
    if code != 0:
        failures.append("third run ended with %d" % code)


if __name__ == "__main__":
    e2e_main("settings_limit_e2e", test)
