#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Takes the README's picture of the main window: starts the real program
under a private Xvfb in a clean home, converts one HTML colour as a user
would, and saves the window alone as a PNG.

    scripts/screenshot.py [PROGRAM [OUT]]

PROGRAM defaults to build/bin/orvhuevane (what the start command builds),
OUT to docs/main-window.png. Needs the test command's tools (Xvfb, xdotool,
ImageMagick)."""
import os
import subprocess
import sys
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(ROOT, "tests", "e2e"))
from e2elib import Session, wait_for  # noqa: E402

COLOUR = "#3A7BD5"


def main(argv):
    app = os.path.abspath(argv[0]) if argv else os.path.join(ROOT, "build", "bin", "orvhuevane")
    out = os.path.abspath(argv[1]) if len(argv) > 1 else os.path.join(ROOT, "docs", "main-window.png")
    s = Session()
    try:
        proc = s.start(app)
        wid, left, top = s.wait_main_window(proc)
        # The HTML field, then the "<<<" beside it.
        s.click(left + 320 + 40 + 44, top + 24 + 32 + 9)
        s.key("ctrl+a")
        s.type(COLOUR)
        s.click(left + 320 + 4 + 16, top + 24 + 32 + 9)
        want = tuple(int(COLOUR[i:i + 2], 16) for i in (1, 3, 5))
        panel = (left + 8 + 120 + 10, top + 24 + 8 + 5)
        wait_for("the converted colour", lambda: s.pixels({"panel": panel})["panel"] == want, timeout=30)
        # Pointer off the window, so no button is lit and no hint shows.
        s.run_xdotool("mousemove", "0", "0")
        time.sleep(1)
        os.makedirs(os.path.dirname(out), exist_ok=True)
        subprocess.run(["import", "-window", wid, "-strip", out], env=s.env, check=True, timeout=60)
        print(out)
    finally:
        s.close()
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
