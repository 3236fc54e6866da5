#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Hint timing in the real program under its own Xvfb: after a hint has shown
and the pointer has rested on bare window area, the next control's hint waits
its full 500 ms again (the quick 25 ms follow-on holds only while a hint is
showing). The program's timers never fire early, so a hint seen within
450 ms of the move is a fault, whatever the load."""
import time

from e2elib import DELPHI_CONVERT, HTML_CONVERT, e2e_main, run, skip, wait_for

BARE = (300, 150)


def test(s, app, failures):
    proc = s.start(app)
    main_id, left, top = s.wait_main_window(proc)

    def hint_visible():
        """True while a window of the program other than the main window is mapped: the hint."""
        ids = run(["xdotool", "search", "--onlyvisible", "--pid", str(proc.pid)], s.env).stdout.split()
        return any(i != main_id for i in ids)

    def move(point):
        s.run_xdotool("mousemove", str(left + point[0]), str(top + point[1]))

    move(BARE)
    move(DELPHI_CONVERT)
    wait_for("the first hint", hint_visible, timeout=30)
    # A look that took longer than 450 ms says nothing: the hint may then
    # be due. On a loaded machine, try again a few times.
    verdict = None
    for target in [HTML_CONVERT, DELPHI_CONVERT] * 3:
        move(BARE)
        wait_for("the hint to go", lambda: not hint_visible(), timeout=30)
        time.sleep(1.0)
        moved = time.monotonic()
        move(target)
        time.sleep(0.2)
        early = hint_visible()
        if time.monotonic() - moved < 0.45:
            verdict = early
            break
        wait_for("the next hint", hint_visible, timeout=30)
    if verdict is None:
        skip("hints_e2e: skipped: the machine was too slow to time the hint in 6 tries")
    if verdict:
        failures.append("after a rest on bare window area the next hint came within 450 ms")
    else:
        try:
            wait_for("the next hint", hint_visible, timeout=30)
        except AssertionError as e:
            failures.append(str(e))


if __name__ == "__main__":
    e2e_main("hints_e2e", test)
