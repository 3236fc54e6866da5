#!/usr/bin/env python3
"""Hint timing in the real program under its own Xvfb: after a hint has shown
and the pointer has rested on bare window area, the next control's hint waits
its full 500 ms again (the quick 25 ms follow-on holds only while a hint is
showing). A hint that is not there at 250 ms is never a false alarm: the
program's timers do not fire early, only a loaded machine makes them late."""
import sys
import time

from e2elib import MAIN_H, Session, report, run, wait_for

DELPHI_CONVERT = (320 + 4 + 16, 24 + 8 + 9)
HTML_CONVERT = (320 + 4 + 16, 24 + 32 + 9)
BARE = (300, 150)


def main():
    app = sys.argv[1]
    s = Session()
    failures = []
    try:
        proc = s.start(app)
        _, left, top = s.wait_main_window(proc)

        def hint_visible():
            """True while a window of the program lower than the main window is mapped: the hint."""
            for wid in run(["xdotool", "search", "--onlyvisible", "--pid", str(proc.pid)], s.env).stdout.split():
                geo = run(["xdotool", "getwindowgeometry", "--shell", wid], s.env).stdout
                vals = dict(line.split("=", 1) for line in geo.split() if "=" in line)
                if "HEIGHT" in vals and int(vals["HEIGHT"]) < MAIN_H // 2:
                    return True
            return False

        def move(point):
            s.run_xdotool("mousemove", str(left + point[0]), str(top + point[1]))

        move(BARE)
        move(DELPHI_CONVERT)
        wait_for("the first hint", hint_visible, timeout=30)
        move(BARE)
        wait_for("the hint to go", lambda: not hint_visible(), timeout=30)
        time.sleep(1.0)
        move(HTML_CONVERT)
        time.sleep(0.25)
        if hint_visible():
            failures.append("after a rest on bare window area the next hint came within 250 ms")
        try:
            wait_for("the next hint", hint_visible, timeout=30)
        except AssertionError as e:
            failures.append(str(e))
    finally:
        s.close()

    return report("hints_e2e", failures)


if __name__ == "__main__":
    sys.exit(main())
