#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Runs the real program on two X11 monitors of different scale: LEFT at 1x
and RIGHT at 2x (two RandR monitors on one Xvfb screen, QT_SCREEN_SCALE_FACTORS
naming them), and compares what it draws with the same windows drawn with
both monitors at 1x or both at 2x.

- A window moved by the window system (xdotool windowmove) onto the other
  monitor is drawn whole at that monitor's scale, and the size it stores on
  closing is its own, not a doubled one.
- The About picture is the double-size one on the 2x monitor and the small
  one on the 1x monitor, whether the window opens there or is moved there.
- On a window straddling the border, a button under the pointer shows its
  look under the pointer and keeps it, and its hint opens beside the pointer,
  whichever monitor the pointer is on."""
import os
import re
import subprocess
import sys
import time

from e2elib import ABOUT_BUTTON, CLOSE_BUTTON, MAIN_H, MAIN_W, Session, report, run, wait_for
from scale_e2e import PICTURE_2X, png_pixels

SCREEN = (3840, 1200)
BORDER_X = 1920
MONITORS = (("LEFT", "1920/480x1200/300+0+0", "screen"), ("RIGHT", "1920/240x1200/150+1920+0", "none"))
MIXED = "LEFT=1;RIGHT=2"
STRIP = (255, 210, 83)  # the hint's arrow strip
# Where the pointer rests while nothing should be under it.
AWAY = (3830, 1190)


def start(app, scales, stored=None):
    """A session with both monitors at the given scales, the program started
    in it (from a stored place, if given) and its main window's id."""
    s = Session(size=SCREEN)
    for name, geometry, output in MONITORS:
        result = run(["xrandr", "--setmonitor", name, geometry, output], s.env)
        if result.returncode != 0:
            s.close()
            raise AssertionError("xrandr --setmonitor %s: %s" % (name, result.stderr))
    s.env["QT_SCREEN_SCALE_FACTORS"] = scales
    if stored:
        os.makedirs(os.path.dirname(s.settings_file))
        with open(s.settings_file, "w") as f:
            f.write("[Main]\n" + "".join("%s=%s\n" % kv for kv in stored.items()))
    s.run_xdotool("mousemove", *map(str, AWAY))
    proc = s.start(app)
    wid = wait_for("the main window", lambda: window_id(s, "OrvikHuevane", proc))
    # No window manager gives the window the focus; the look under the
    # pointer needs an active window.
    s.run_xdotool("windowfocus", wid)
    return s, proc, wid


def window_id(s, name, proc=None):
    if proc is not None and proc.poll() is not None:
        raise AssertionError("the program ended with %d: %s" % (proc.returncode, proc.stdout.read()[-3000:]))
    out = run(["xdotool", "search", "--onlyvisible", "--name", name], s.env).stdout.split()
    return out[0] if out else None


def geometry(s, wid):
    out = run(["xdotool", "getwindowgeometry", "--shell", wid], s.env).stdout
    v = dict(line.split("=", 1) for line in out.split() if "=" in line)
    return int(v["X"]), int(v["Y"]), int(v["WIDTH"]), int(v["HEIGHT"])


def settled(s, wid, size, what):
    """The window's geometry once it has the given size and its drawing has
    stopped changing; None if it never gets that size."""
    try:
        wait_for(what, lambda: geometry(s, wid)[2:] == size, 10)
    except AssertionError:
        return None
    last = None
    for _ in range(20):
        time.sleep(0.3)
        g = geometry(s, wid)
        image = grab(s, g)
        if image == last:
            return g
        last = image
    return geometry(s, wid)


def grab(s, rect):
    """The rows of a part of the screen, each as RGB bytes (a part only: the
    whole 3840-pixel screen is slow to read on a loaded machine)."""
    x, y, w, h = rect
    ppm = subprocess.run(["import", "-window", "root", "-crop", "%dx%d+%d+%d" % (w, h, x, y), "-depth", "8",
                          "ppm:-"], env=s.env, capture_output=True, timeout=30).stdout
    # "P6", width, height and 255, each followed by one whitespace byte.
    fields, pos = [], 0
    while len(fields) < 4:
        end = pos
        while ppm[end:end + 1] not in (b" ", b"\n", b"\t", b"\r"):
            end += 1
        fields.append(ppm[pos:end])
        pos = end + 1
    gw, gh = int(fields[1]), int(fields[2])
    data = ppm[pos:]
    return [data[j * gw * 3:(j + 1) * gw * 3] for j in range(gh)]


def pixel(s, x, y):
    return tuple(grab(s, (x, y, 1, 1))[0])


def compare(failures, what, image, reference):
    if len(image) != len(reference) or len(image[0]) != len(reference[0]):
        failures.append("%s: size %dx%d, want %dx%d" % (what, len(image[0]) // 3, len(image),
                                                        len(reference[0]) // 3, len(reference)))
        return
    n = sum(1 for ra, rb in zip(image, reference) if ra != rb
            for i in range(0, len(ra), 3) if ra[i:i + 3] != rb[i:i + 3])
    if n:
        failures.append("%s: %d pixels differ from the reference" % (what, n))
        # HUEVANE_MONITOR_SHOTS names a folder for both pictures of a difference.
        folder = os.environ.get("HUEVANE_MONITOR_SHOTS")
        for tag, img in (("got", image), ("want", reference)) if folder else ():
            with open(os.path.join(folder, "%s_%s.ppm" % (what.replace(" ", "_"), tag)), "wb") as f:
                f.write(b"P6 %d %d 255\n" % (len(img[0]) // 3, len(img)) + b"".join(img))


def references(app):
    """The main window and the About picture drawn at 1x and at 2x: at 2x with
    both monitors at 2x; at 1x as the window opens on the 1x monitor of the
    mixed pair (with any scaling on, Qt draws text unhinted, so a run with
    both monitors at 1x draws other text pixels)."""
    refs = {}
    for scale, scales in ((1, MIXED), (2, "LEFT=2;RIGHT=2")):
        s, proc, wid = start(app, scales)
        try:
            g = settled(s, wid, (MAIN_W * scale, MAIN_H * scale), "the %dx main window" % scale)
            refs[scale] = grab(s, g)
            s.click(g[0] + ABOUT_BUTTON[0] * scale, g[1] + ABOUT_BUTTON[1] * scale)
            about = wait_for("the About window", lambda: window_id(s, "About"))
            s.run_xdotool("mousemove", *map(str, AWAY))
            a = settled(s, about, (350 * scale, 306 * scale), "the %dx About window" % scale)
            refs["picture", scale] = grab(s, (a[0] + 8 * scale, a[1] + 32 * scale, 48 * scale, 48 * scale))
        finally:
            s.close()
    source = [b"".join(bytes(p) for p in row) for row in png_pixels(PICTURE_2X)]
    if refs["picture", 2] != source:
        raise AssertionError("the 2x About picture of the reference is not its source")
    return refs


def check_moves(app, refs, failures):
    """Moved by the window system both ways; the About window opened on each
    monitor and moved across; the stored size."""
    # Opened on the 2x monitor from a stored place there (logical 2100,150 is
    # device 2280,300).
    s, proc, wid = start(app, MIXED, {"NormPos": "2100,150,2607,325"})
    try:
        g = settled(s, wid, (2 * MAIN_W, 2 * MAIN_H), "the window opened on the 2x monitor")
        if not g or g[:2] != (2280, 300):
            failures.append("opened on the 2x monitor: geometry %s, want 2280,300 1014x350" % (geometry(s, wid),))
            return
        compare(failures, "opened on the 2x monitor", grab(s, g), refs[2])

        # Moved by the window system onto the 1x monitor: drawn whole at 1x.
        s.run_xdotool("windowmove", wid, "300", "300")
        g = settled(s, wid, (MAIN_W, MAIN_H), "the window moved onto 1x")
        if not g:
            failures.append("moved onto the 1x monitor: %s, want %dx%d" % (geometry(s, wid)[2:], MAIN_W, MAIN_H))
        else:
            compare(failures, "moved onto the 1x monitor", grab(s, g), refs[1])
        # Back onto the 2x monitor.
        s.run_xdotool("windowmove", wid, "2400", "500")
        g = settled(s, wid, (2 * MAIN_W, 2 * MAIN_H), "the window moved onto 2x")
        if not g:
            failures.append("moved onto the 2x monitor: %s, want %dx%d" % (geometry(s, wid)[2:], 2 * MAIN_W,
                                                                          2 * MAIN_H))
        else:
            compare(failures, "moved onto the 2x monitor", grab(s, g), refs[2])

        # The About window opens on the main window's monitor, at 2x.
        g = g or geometry(s, wid)
        s.click(g[0] + 2 * ABOUT_BUTTON[0], g[1] + 2 * ABOUT_BUTTON[1])
        about = wait_for("the About window", lambda: window_id(s, "About"))
        s.run_xdotool("mousemove", *map(str, AWAY))
        a = settled(s, about, (700, 612), "the About window at 2x")
        if not a:
            failures.append("About opened on the 2x monitor: %s, want 700x612" % (geometry(s, about)[2:],))
        else:
            compare(failures, "About picture opened on the 2x monitor",
                    grab(s, (a[0] + 16, a[1] + 64, 96, 96)), refs["picture", 2])
        # Moved onto the 1x monitor: the small picture, at the window's size.
        s.run_xdotool("windowmove", about, "400", "400")
        a = settled(s, about, (350, 306), "the About window moved onto 1x")
        if not a:
            failures.append("About moved onto the 1x monitor: %s, want 350x306" % (geometry(s, about)[2:],))
        else:
            compare(failures, "About picture moved onto the 1x monitor",
                    grab(s, (a[0] + 8, a[1] + 32, 48, 48)), refs["picture", 1])
        # And back onto the 2x monitor: the double-size picture again.
        s.run_xdotool("windowmove", about, "2400", "300")
        a = settled(s, about, (700, 612), "the About window moved onto 2x")
        if not a:
            failures.append("About moved onto the 2x monitor: %s, want 700x612" % (geometry(s, about)[2:],))
        else:
            compare(failures, "About picture moved onto the 2x monitor",
                    grab(s, (a[0] + 16, a[1] + 64, 96, 96)), refs["picture", 2])
        s.key("Escape")
        wait_for("the About window to close", lambda: not window_id(s, "About"), 10)

        # Closed on the 1x monitor: the place and the window's own size.
        s.run_xdotool("windowmove", wid, "300", "300")
        g = settled(s, wid, (MAIN_W, MAIN_H), "the window moved onto 1x again") or geometry(s, wid)
        s.click(g[0] + CLOSE_BUTTON[0], g[1] + CLOSE_BUTTON[1])
        proc.wait(timeout=30)
        with open(s.settings_file) as f:
            norm = re.search(r"^NormPos=(.*)$", f.read(), re.M)
        if not norm or norm.group(1) != "300,300,807,475":
            failures.append("closed on the 1x monitor: stored NormPos=%s, want 300,300,807,475"
                            % (norm.group(1) if norm else None))
    finally:
        s.close()


def strip_box(s, around):
    """The bounding box, on the screen, of the hint's arrow strip within 400
    pixels of a point, or None."""
    x0, y0 = max(0, around[0] - 400), max(0, around[1] - 400)
    rows = grab(s, (x0, y0, min(800, SCREEN[0] - x0), min(800, SCREEN[1] - y0)))
    colour = bytes(STRIP)
    xs, ys = [], []
    for y, row in enumerate(rows):
        first = row.find(colour)
        while first > 0 and first % 3:
            first = row.find(colour, first + 1)
        if first < 0:
            continue
        last = row.rfind(colour)
        while last % 3:
            last = row.rfind(colour, 0, last + 2)
        xs += [x0 + first // 3, x0 + last // 3]
        ys.append(y0 + y)
    return (min(xs), min(ys), max(xs), max(ys)) if xs else None


def check_straddle(app, failures):
    """The pointer on a button's part on one monitor, the window mostly on
    the other: the button's look under the pointer stays, and its hint opens
    beside the pointer."""
    s, proc, wid = start(app, MIXED)
    try:
        settled(s, wid, (MAIN_W, MAIN_H), "the main window")
        cases = (
            # label, device place of the window (first moved fully onto the
            # monitor whose scale it should keep), button's logical rectangle,
            # pointer's device place relative to the window
            ("window mostly on 2x, pointer on 1x", (2400, 300), (1440, 300), 2, (232, 48), (1910 - 1440, 120)),
            ("window mostly on 1x, pointer on 2x", (300, 300), (1480, 300), 1, (416, 144), (1950 - 1480, 156)),
        )
        for label, first, place, scale, button, pointer in cases:
            s.run_xdotool("windowmove", wid, *map(str, first))
            settled(s, wid, (MAIN_W * scale, MAIN_H * scale), label + ": first move")
            s.run_xdotool("windowmove", wid, *map(str, place))
            g = settled(s, wid, (MAIN_W * scale, MAIN_H * scale), label)
            if not g:
                failures.append("%s: the window is %s, want scale %d" % (label, geometry(s, wid)[2:], scale))
                continue
            px, py = g[0] + pointer[0], g[1] + pointer[1]
            corner = (g[0] + button[0] * scale, g[1] + button[1] * scale)
            s.run_xdotool("mousemove", str(px - 3), str(py))
            s.run_xdotool("mousemove", str(px), str(py))
            # The look under the pointer: the frame's top-left turns white,
            # and stays while the pointer rests (the shared check runs every
            # 100 ms).
            time.sleep(0.4)
            seen = pixel(s, *corner)
            if seen != (255, 255, 255):
                failures.append("%s: no look under the pointer (frame corner %s)" % (label, seen))
            box = wait_for(label + ": the hint", lambda: strip_box(s, (px, py)), 5)
            # The arrow strip's outer edge is at most 12 logical pixels (on
            # the hint's monitor, so 24 device pixels) and its strip's width
            # from the pointer.
            near = 2 * (12 + 16)
            dx = min(abs(box[0] - px), abs(box[2] - px))
            dy = min(abs(box[1] - py), abs(box[3] - py))
            if dx > near or dy > near:
                failures.append("%s: the hint's strip %s is not beside the pointer %s" % (label, box, (px, py)))
            if pixel(s, *corner) != (255, 255, 255):
                failures.append("%s: the look under the pointer was dropped while it rested" % label)
            s.run_xdotool("mousemove", *map(str, AWAY))
            wait_for(label + ": the hint to go", lambda: not strip_box(s, (px, py)), 10)
    except AssertionError as e:
        failures.append(str(e))
    finally:
        s.close()


def main():
    app = sys.argv[1]
    failures = []
    refs = references(app)
    check_moves(app, refs, failures)
    check_straddle(app, failures)
    return report("mixed_scale_e2e", failures)


if __name__ == "__main__":
    sys.exit(main())
