#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""The desktop icons: each committed PNG is an RGBA image of its size, the
scalable icon drawn at 48 pixels is the 48-pixel icon, so the two come from
one design, and drawn large it has no seams inside its arrow."""
import os
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e"))
from e2elib import report  # noqa: E402
from package_test import ICON_SIZES, png_size  # noqa: E402

RESOURCES = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "resources")
sys.path.insert(0, RESOURCES)
from make_resources import ARROW, arrow_shape  # noqa: E402


def arrow_seams(png, size):
    """Pixels of the drawn arrow off its flat colour: inside the white arrow,
    or inside its black outline, by 0.4 units or more from any edge. There
    anti-aliasing leaves at most a trace at the sharp corners, while a seam
    shows as a line of grey."""
    raw = subprocess.run(["convert", png, "-depth", "8", "rgb:-"], capture_output=True, check=True,
                         timeout=60).stdout
    white = arrow_shape(grow=-0.4, **ARROW)
    outline, inner_edge = arrow_shape(grow=0.6, **ARROW), arrow_shape(grow=0.4, **ARROW)
    wrong = []
    for y in range(size):
        for x in range(size):
            ux, uy = (x + 0.5) * 48 / size, (y + 0.5) * 48 / size
            want = (255, 255, 255) if white(ux, uy) else (0, 0, 0) if outline(ux, uy) and not inner_edge(ux, uy) \
                else None
            at = 3 * (y * size + x)
            if want and max(abs(a - b) for a, b in zip(raw[at:at + 3], want)) > 24:
                wrong.append((x, y, tuple(raw[at:at + 3])))
    return wrong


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
        # Desktops draw the scalable icon above 256 pixels.
        for size in (256, 512):
            big = os.path.join(tmp, "svg%d.png" % size)
            subprocess.run(["rsvg-convert", "-w", str(size), "-h", str(size), "-o", big,
                            os.path.join(RESOURCES, "MAINICON.svg")], check=True, timeout=60)
            wrong = arrow_seams(big, size)
            if wrong:
                failures.append("the scalable icon at %d pixels has %d off-colour pixels in its arrow, e.g. %s"
                                % (size, len(wrong), wrong[:5]))
    return report("icons_test", failures)


if __name__ == "__main__":
    sys.exit(main())
