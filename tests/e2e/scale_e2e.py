#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Runs the real program scaled, as on a high-density screen: with
QT_SCALE_FACTOR at 1.25, 1.5, 1.75 and 2, and on a 192-dpi X screen. On
screenshots of both windows it checks that every frame, border and bevel
looked at has its four sides, equally thick and one device line per logical
pixel (the scale rounded), that no fill shows outside its border, that the
title-bar glyphs are sharp (only their two colours) and that the About picture
is drawn from its double-size source, not blurred."""
import os
import struct
import subprocess
import sys
import zlib

from e2elib import Session, report, run, wait_for

HERE = os.path.dirname(os.path.abspath(__file__))
PICTURE_2X = os.path.join(HERE, "..", "..", "resources", "ABOUT_IMAGE@2x.png")

WINDOW = (215, 215, 200)
BORDER = (160, 150, 131)
FACE = (239, 233, 224)
WHITE, BLACK, GREY = (255, 255, 255), (0, 0, 0), (128, 128, 128)


class Shot:
    """A screenshot read into memory, indexed by screen position."""

    def __init__(self, session):
        ppm = subprocess.run(["import", "-window", "root", "-depth", "8", "ppm:-"], env=session.env,
                             capture_output=True, timeout=30).stdout
        # "P6", width, height and 255, each followed by one whitespace byte.
        fields, pos = [], 0
        while len(fields) < 4:
            end = pos
            while ppm[end:end + 1] not in (b" ", b"\n", b"\t", b"\r"):
                end += 1
            fields.append(ppm[pos:end])
            pos = end + 1
        self.w, self.h = int(fields[1]), int(fields[2])
        self.data = ppm[pos:]

    def at(self, x, y):
        i = (y * self.w + x) * 3
        return tuple(self.data[i:i + 3])


def png_pixels(path):
    """The rows of a PNG of our own making (8-bit RGBA, no filters), each a
    list of (r, g, b); transparent pixels take the window colour."""
    with open(path, "rb") as f:
        data = f.read()
    pos, idat, w = 8, b"", 0
    while pos < len(data):
        n = struct.unpack(">I", data[pos:pos + 4])[0]
        kind, body = data[pos + 4:pos + 8], data[pos + 8:pos + 8 + n]
        if kind == b"IHDR":
            w = struct.unpack(">I", body[:4])[0]
        elif kind == b"IDAT":
            idat += body
        pos += 12 + n
    raw = zlib.decompress(idat)
    rows, stride = [], 1 + 4 * w
    for row in range(len(raw) // stride):
        line = raw[row * stride + 1:(row + 1) * stride]
        rows.append([tuple(line[4 * x:4 * x + 3]) if line[4 * x + 3] else WINDOW for x in range(w)])
    return rows


class Checker:
    def __init__(self, shot, origin, scale, label, failures):
        self.shot, self.origin, self.s, self.label, self.failures = shot, origin, scale, label, failures
        self.t = max(1, int(scale + 0.5))

    def dev(self, x, y):
        return self.origin[0] + int(x * self.s), self.origin[1] + int(y * self.s)

    def fail(self, what):
        self.failures.append("%s: %s" % (self.label, what))

    def frame(self, name, rect, inside, sides, along=None, inset=3, outside_is_inside=False):
        """Walks outward from inside the control across each side. sides maps
        'top', 'left', 'bottom', 'right' to the runs expected there, each a
        colour whose run must be one line (t pixels) thick; the pixel beyond
        the last run must not show the inside colour (unless the control sits
        on its own colour)."""
        x, y, w, h = rect
        ax = x + (along if along is not None else w // 2)
        ay = y + (along if along is not None else h // 2)
        starts = {"top": ((ax, y + inset), (0, -1)), "bottom": ((ax, y + h - 1 - inset), (0, 1)),
                  "left": ((x + inset, ay), (-1, 0)), "right": ((x + w - 1 - inset, ay), (1, 0))}
        for side, runs in sides.items():
            (lx, ly), (dx, dy) = starts[side]
            px, py = self.dev(lx, ly)
            steps = 0
            while self.shot.at(px, py) == inside and steps < 400:
                px, py, steps = px + dx, py + dy, steps + 1
            found = []
            for colour in runs:
                n = 0
                while self.shot.at(px, py) == colour and n < 50:
                    px, py, n = px + dx, py + dy, n + 1
                found.append(n)
            if found != [self.t] * len(runs):
                self.fail("%s %s side: runs %s of %s, want %d each" % (name, side, found, runs, self.t))
            if self.shot.at(px, py) == inside and not outside_is_inside:
                self.fail("%s: its fill %s shows outside the %s border" % (name, inside, side))

    def sharp(self, name, rect, allowed, need):
        x, y, w, h = rect
        x0, y0 = self.dev(x, y)
        x1, y1 = self.dev(x + w, y + h)
        seen = {}
        for py in range(y0 + self.t, y1 - self.t):
            for px in range(x0 + self.t, x1 - self.t):
                c = self.shot.at(px, py)
                seen[c] = seen.get(c, 0) + 1
        stray = {c: n for c, n in seen.items() if c not in allowed}
        if stray:
            self.fail("%s is not sharp: stray colours %s" % (name, sorted(stray.items())[:6]))
        if not seen.get(need):
            self.fail("%s: nothing drawn in %s" % (name, need))


def window_geometry(s, name):
    out = run(["xdotool", "search", "--onlyvisible", "--name", name], s.env).stdout.split()
    for wid in out:
        geo = run(["xdotool", "getwindowgeometry", "--shell", wid], s.env).stdout
        vals = dict(line.split("=", 1) for line in geo.split() if "=" in line)
        if int(vals.get("WIDTH", 0)) > 300:
            return int(vals["X"]), int(vals["Y"]), int(vals["WIDTH"]), int(vals["HEIGHT"])
    return None


def check_main(c):
    all4 = lambda col: {"top": [col], "left": [col], "bottom": [col], "right": [col]}
    panel1 = (8, 24)
    for name, (x, y) in (("red swatch", (81, 8)), ("green swatch", (81, 32)), ("blue swatch", (81, 56))):
        fill = c.shot.at(*c.dev(panel1[0] + x + 15, panel1[1] + y + 9))
        c.frame(name, (panel1[0] + x, panel1[1] + y, 30, 19), fill, all4(BORDER))
    colour = c.shot.at(*c.dev(8 + 120 + 10, 24 + 8 + 10))
    c.frame("colour panel", (8 + 120, 24 + 8, 81, 67), colour,
            {"top": [GREY, colour], "left": [GREY, colour], "bottom": [WHITE, colour],
             "right": [WHITE, colour]}, along=8, inset=6)
    c.frame("colour group", (8, 24, 209, 81), WINDOW, all4(BORDER), inset=2, outside_is_inside=True)
    for name, rect in (("button >>>", (232, 48, 75, 25)), ("button Close", (416, 112, 75, 25))):
        c.frame(name, rect, FACE, all4(BORDER), along=4)
    c.sharp("minimise glyph", (472, 1, 17, 17), {BLACK, WHITE}, WHITE)
    c.sharp("close glyph", (489, 1, 17, 17), {BLACK, WHITE}, WHITE)
    # The window frame: t black columns at each side, then the window colour.
    for name, (x, y, dx) in (("left", (0, 100, 1)), ("right", (506, 100, -1))):
        px, py = c.dev(x, y)
        if name == "right":
            px = c.origin[0] + c.size[0] - 1
        run_len = 0
        while c.shot.at(px, py) == BLACK and run_len < 10:
            px, run_len = px + dx, run_len + 1
        if run_len != c.t or c.shot.at(px, py) != WINDOW:
            c.fail("window frame %s: %d black columns, want %d" % (name, run_len, c.t))


def check_about(c, picture):
    c.frame("About OK button", (272, 192, 65, 25), FACE,
            {"top": [BORDER], "left": [BORDER], "bottom": [BORDER], "right": [BORDER]}, along=4)
    c.frame("About description panel", (64, 224, 273, 73), WINDOW,
            {"top": [BORDER], "left": [BORDER], "bottom": [WHITE], "right": [WHITE]}, along=3, inset=2,
            outside_is_inside=True)
    c.sharp("About close glyph", (332, 1, 17, 17), {BLACK, WHITE}, WHITE)
    # At twice the density the picture is its double-size source pixel for
    # pixel (no upscale of the small one); between, a reduction of it.
    if c.s == 2.0:
        x0, y0 = c.dev(8, 32)
        wrong = [(x, y) for y in range(96) for x in range(96) if c.shot.at(x0 + x, y0 + y) != picture[y][x]]
        if wrong:
            c.fail("About picture differs from its 96-pixel source at %d pixels, first %s" % (len(wrong), wrong[0]))


def run_scaled(app, label, env, xvfb_args, scale, picture, failures, xft_dpi=None):
    s = Session(xvfb_args)
    try:
        s.env.update(env)
        if xft_dpi:
            # What a desktop's display settings publish for the toolkits
            # (the session's server does not reset, so it stays once xprop,
            # the only client yet, leaves).
            run(["xprop", "-root", "-f", "RESOURCE_MANAGER", "8s", "-set", "RESOURCE_MANAGER",
                 "Xft.dpi:\t%d\n" % xft_dpi], s.env)
        proc = s.start(app)
        x, y, w, h = wait_for("the main window (%s)" % label, lambda: window_geometry(s, "OrvikHuevane"), 60)
        if abs(w - 507 * scale) > 1 or abs(h - 175 * scale) > 1:
            failures.append("%s: main window %dx%d, not scaled by %s" % (label, w, h, scale))
            return
        shot = wait_for("a settled screenshot", lambda: (lambda sh: sh if sh.at(x + w // 2, y + h - 4)
                                                         == WINDOW else None)(Shot(s)), 30)
        c = Checker(shot, (x, y), scale, label + " main", failures)
        c.size = (w, h)
        check_main(c)

        s.click(x + int((416 + 37) * scale), y + int((144 + 12) * scale))
        ax, ay, aw, ah = wait_for("the About window (%s)" % label, lambda: window_geometry(s, "About"), 30)
        shot = wait_for("the About window drawn", lambda: (lambda sh: sh if sh.at(ax + aw // 2, ay + ah - 4)
                                                           == WINDOW else None)(Shot(s)), 30)
        c = Checker(shot, (ax, ay), scale, label + " About", failures)
        c.size = (aw, ah)
        check_about(c, picture)
        if os.environ.get("HUEVANE_SCALE_SHOTS"):
            run(["import", "-window", "root", os.path.join(os.environ["HUEVANE_SCALE_SHOTS"],
                                                           "%s.png" % label.replace(" ", "_"))], s.env)
        proc.kill()
        proc.wait()
    finally:
        s.close()


def main():
    app = sys.argv[1]
    failures = []
    picture = png_pixels(PICTURE_2X)
    for factor in ("1.25", "1.5", "1.75", "2"):
        run_scaled(app, "scale " + factor, {"QT_SCALE_FACTOR": factor}, (), float(factor), picture,
                   failures)
    run_scaled(app, "192 dpi", {}, ("-dpi", "192"), 2.0, picture, failures, xft_dpi=192)
    return report("scale_e2e", failures)


if __name__ == "__main__":
    sys.exit(main())
