#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""The desktop icons: each committed PNG is an RGBA image of its size, and
the scalable icon drawn at 48 pixels is the 48-pixel icon, so the two come
from one design."""
import os
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e"))
from e2elib import report  # noqa: E402
from package_test import ICON_SIZES, png_size  # noqa: E402

RESOURCES = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "resources")


def main():
    failures = []
    for s in ICON_SIZES:
        got = png_size(os.path.join(RESOURCES, "MAINICON_%d.png" % s))
        if got != (s, s, 6):
            failures.append("MAINICON_%d.png is %r" % (s, got))
    with tempfile.TemporaryDirectory(prefix="huevane-icons-") as tmp:
        drawn = os.path.join(tmp, "svg48.png")
        subprocess.run(["rsvg-convert", "-w", "48", "-h", "48", "-o", drawn, os.path.join(RESOURCES, "MAINICON.svg")],
                       check=True, timeout=60)
        # Anti-aliased arrow edges may differ a little; any shape out of place
        # differs in far more pixels than that.
        r = subprocess.run(["compare", "-metric", "AE", "-fuzz", "25%", drawn, os.path.join(RESOURCES, "MAINICON_48.png"),
                            "null:"], capture_output=True, text=True, timeout=60)
        differing = r.stderr.strip()
        if not differing.isdigit() or int(differing) > 8:
            failures.append("the scalable icon at 48 pixels differs from MAINICON_48.png in %s pixels" % differing)
    return report("icons_test", failures)


if __name__ == "__main__":
    sys.exit(main())
