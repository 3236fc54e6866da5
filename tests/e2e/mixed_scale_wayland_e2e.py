#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Runs the real program on Wayland with two outputs of different scale: sway
with its X11 backend inside Xvfb, output X11-1 at 1x and X11-2 at 2x, the
pointer driven with xdotool through sway's output windows, screenshots with
grim. sway refuses to run as root, so as root it runs as a user of its own
(made when missing); the program connects to it by the socket's path.

- A button's look under the pointer goes once the pointer leaves the window
  (the global pointer position Qt keeps on Wayland is the last one inside
  the window), on either output.
- The About window opened on the 2x output shows the double-size picture.

Exit 77 (skipped) when sway cannot start here."""
import json
import os
import pwd
import shutil
import subprocess
import time

from e2elib import ABOUT_BUTTON, CLOSE_BUTTON, e2e_main, run, skip, wait_for
from scale_e2e import PICTURE_2X, png_pixels

USER = "huevane-test"  # made by scripts/setup.sh --test, as for the other sway tests
OUTPUT_W, OUTPUT_H = 1280, 800
# Output name, scale, place in sway's layout, place of its window on the Xvfb.
OUTPUTS = (("X11-1", 1, (0, 0), (0, 0)), ("X11-2", 2, (OUTPUT_W, 0), (OUTPUT_W + 40, 0)))
WHITE = (255, 255, 255)


def sway_user():
    """(uid, gid) to run sway as: the current user unless that is root."""
    if os.getuid() != 0:
        return os.getuid(), os.getgid()
    try:
        entry = pwd.getpwnam(USER)
    except KeyError:
        subprocess.run(["useradd", "--system", "--no-create-home", "--home-dir", "/nonexistent",
                        "--shell", "/usr/sbin/nologin", USER], capture_output=True)
        entry = pwd.getpwnam(USER)
    return entry.pw_uid, entry.pw_gid


class Sway:
    def __init__(self, session):
        self.s = session
        uid, gid = sway_user()
        self.runtime = os.path.join(session.tmp, "sway-runtime")
        os.mkdir(self.runtime, 0o700)
        os.chown(self.runtime, uid, gid)
        # The session's folder is private to its owner; sway's user only
        # needs its way through to its own runtime folder.
        os.chmod(session.tmp, 0o711)
        config = os.path.join(self.runtime, "config")
        with open(config, "w") as f:
            f.write("xwayland disable\n"
                    "default_border none\ndefault_floating_border none\n"
                    "for_window [title=\".*\"] floating enable\n"
                    "focus_follows_mouse no\n")
            for name, scale, (x, y), _ in OUTPUTS:
                f.write("output %s resolution %dx%d position %d,%d scale %d\n"
                        % (name, OUTPUT_W * scale, OUTPUT_H * scale, x, y, scale))
        os.chown(config, uid, gid)
        env = {"PATH": "/usr/bin:/bin", "DISPLAY": session.env["DISPLAY"], "XDG_RUNTIME_DIR": self.runtime,
               "HOME": self.runtime, "WLR_BACKENDS": "x11", "WLR_X11_OUTPUTS": str(len(OUTPUTS)),
               "WLR_RENDERER": "pixman", "WLR_LIBINPUT_NO_DEVICES": "1"}

        def become():
            os.setgroups([])
            os.setgid(gid)
            os.setuid(uid)
        self.proc = subprocess.Popen(["sway", "-c", config], env=env, stdout=subprocess.DEVNULL,
                                     stderr=subprocess.DEVNULL, preexec_fn=become if os.getuid() == 0 else None)
        session.procs.append(self.proc)
        self.socket = os.path.join(self.runtime, "wayland-1")
        end = time.monotonic() + 20
        while time.monotonic() < end and self.proc.poll() is None:
            socks = [n for n in os.listdir(self.runtime) if n.startswith("sway-ipc.")]
            if socks and os.path.exists(self.socket) and len(self.outputs()) == len(OUTPUTS):
                break
            time.sleep(0.2)
        else:
            raise OSError("sway did not start")
        # sway's output windows all open at 0,0 on the Xvfb: put each at its
        # place (told apart by their sizes).
        for wid in run(["xdotool", "search", "--onlyvisible", "--name", ""], session.env).stdout.split():
            out = run(["xdotool", "getwindowgeometry", "--shell", wid], session.env).stdout
            v = dict(line.split("=", 1) for line in out.split() if "=" in line)
            for _, scale, _, (x, y) in OUTPUTS:
                if (v.get("WIDTH"), v.get("HEIGHT")) == (str(OUTPUT_W * scale), str(OUTPUT_H * scale)):
                    run(["xdotool", "windowmove", wid, str(x), str(y)], session.env)

    def msg(self, *args):
        socks = [n for n in os.listdir(self.runtime) if n.startswith("sway-ipc.")]
        env = dict(self.s.env, SWAYSOCK=os.path.join(self.runtime, socks[0]))
        return run(["swaymsg", *args], env)

    def outputs(self):
        try:
            return [o for o in json.loads(self.msg("-r", "-t", "get_outputs").stdout) if o.get("active")]
        except (ValueError, IndexError):
            return []

    def window(self, title):
        """The sway layout rectangle (x, y, w, h) of a window with that title."""
        def walk(node):
            if node.get("name") == title and node.get("type") in ("con", "floating_con"):
                r = node["rect"]
                return r["x"], r["y"], r["width"], r["height"]
            for child in node.get("nodes", []) + node.get("floating_nodes", []):
                found = walk(child)
                if found:
                    return found
            return None
        try:
            return walk(json.loads(self.msg("-r", "-t", "get_tree").stdout))
        except ValueError:
            return None

    def place(self, title, output, x, y):
        """Moves a window onto an output (its workspace there) and to a place
        in the layout, as a user's keyboard move would."""
        criteria = "[title=\"^%s$\"]" % title
        self.msg(criteria, "move", "container", "to", "output", output)
        self.msg(criteria, "move", "absolute", "position", str(x), str(y))
        # The move to another output takes the keyboard focus away; the look
        # under the pointer needs the window active, so the focus is given
        # back. Not at once: Qt 6.4 can lose an activation that comes while
        # it still has the deactivation queued (both are confirmed by their
        # own wl_display.sync, and the activation is compared with the
        # focus window Qt has not yet updated), leaving the window inactive
        # for good. A second also lets the output's scale reach the window.
        time.sleep(1)
        self.msg(criteria, "focus")
        wait_for("%s on %s" % (title, output), lambda: (self.window(title) or (0, 0))[:2] == (x, y), 10)

    def pointer(self, x, y):
        """Moves the pointer to a place in sway's layout."""
        for _, scale, (lx, ly), (ox, oy) in OUTPUTS:
            if lx <= x < lx + OUTPUT_W and ly <= y < ly + OUTPUT_H:
                self.s.run_xdotool("mousemove", str(ox + (x - lx) * scale), str(oy + (y - ly) * scale))
                return
        raise ValueError("no output at %d,%d" % (x, y))

    def click(self, x, y):
        self.pointer(x, y)
        self.s.run_xdotool("click", "1")

    def grab(self, x, y, w, h, scale):
        """The device pixels of a part of sway's layout at a scale: (width,
        bytes of RGB)."""
        data = subprocess.run(["grim", "-t", "ppm", "-s", str(scale), "-g", "%d,%d %dx%d" % (x, y, w, h), "-"],
                              env=self.s.env, capture_output=True, timeout=30).stdout
        fields, pos = [], 0
        while len(fields) < 4:
            end = pos
            while data[end:end + 1] not in (b" ", b"\n"):
                end += 1
            fields.append(data[pos:end])
            pos = end + 1
        return int(fields[1]), data[pos:]

    def at(self, x, y):
        """The colour drawn at a place in sway's layout (its top-left device pixel)."""
        for _, scale, (lx, ly), _ in OUTPUTS:
            if lx <= x < lx + OUTPUT_W and ly <= y < ly + OUTPUT_H:
                return tuple(self.grab(x, y, 1, 1, scale)[1][:3])
        return None


def check_hover_leaves(sway, failures):
    """Onto the Close button, then off the window onto bare desktop: the
    look under the pointer goes, on the 1x and on the 2x output."""
    for name, scale, (lx, ly), _ in OUTPUTS:
        sway.place("OrvikHuevane", name, lx + 40, ly + 40)
        x, y = lx + 40, ly + 40
        corner = (x + 416, y + 112)
        sway.pointer(x + CLOSE_BUTTON[0] - 100, y + CLOSE_BUTTON[1])
        sway.pointer(x + CLOSE_BUTTON[0], y + CLOSE_BUTTON[1])
        try:
            wait_for(name + ": the look under the pointer", lambda: sway.at(*corner) == WHITE, 5)
        except AssertionError as e:
            failures.append(str(e))
            continue
        sway.pointer(x + CLOSE_BUTTON[0], y + 175 + 100)
        try:
            wait_for(name + ": the look under the pointer to go after leaving the window",
                     lambda: sway.at(*corner) != WHITE, 5)
        except AssertionError as e:
            failures.append(str(e))


def check_about_picture(sway, failures):
    name, scale, (lx, ly), _ = OUTPUTS[1]
    sway.place("OrvikHuevane", name, lx + 40, ly + 40)
    sway.click(lx + 40 + ABOUT_BUTTON[0], ly + 40 + ABOUT_BUTTON[1])
    about = wait_for("the About window", lambda: sway.window("About"), 20)
    sway.pointer(lx + OUTPUT_W - 2, ly + OUTPUT_H - 2)
    if not (lx <= about[0] and about[0] + about[2] <= lx + OUTPUT_W):
        failures.append("the About window %s is not on %s" % (about, name))
        return
    picture = png_pixels(PICTURE_2X)
    wrong = None

    def matches():
        nonlocal wrong
        w, data = sway.grab(about[0] + 8, about[1] + 32, 48, 48, scale)
        wrong = sum(1 for y in range(96) for x in range(96)
                    if tuple(data[(y * w + x) * 3:(y * w + x) * 3 + 3]) != picture[y][x])
        return wrong == 0
    try:
        wait_for("the double-size About picture", matches, 5)
    except AssertionError:
        failures.append("About on the 2x output: the picture differs from its double-size source at %d pixels"
                        % wrong)


def test(s, app, failures):
    try:
        try:
            sway = Sway(s)
        except (OSError, KeyError) as e:
            skip("sway could not start: %s; skipped" % e)
        s.env.update({"QT_QPA_PLATFORM": "wayland", "WAYLAND_DISPLAY": sway.socket})
        proc = s.start(app)
        wait_for("the main window", lambda: proc.poll() is None and sway.window("OrvikHuevane"), 30)
        check_hover_leaves(sway, failures)
        check_about_picture(sway, failures)
    except AssertionError as e:
        failures.append(str(e))


if __name__ == "__main__":
    if not shutil.which("sway") or not shutil.which("grim"):
        skip("sway or grim is not installed: skipped")
    e2e_main("mixed_scale_wayland_e2e", test, size=(OUTPUT_W * 3 + 40, OUTPUT_H * 2))
