# SPDX-License-Identifier: MIT
"""The real program under real window managers (openbox, and xfwm4 on a
private D-Bus) on an Xvfb split into two RandR monitors side by side:

- under a reparenting window manager the close saves the place where the
  window really is, in every one of many sessions, and hints and the About
  window follow that place (the position Qt learns after mapping may be
  stale, so one session proves nothing: the sessions are repeated);
- a stored place whose title bar lies under a panel on the second monitor is
  not kept; the window is centred on the primary monitor instead;
- near the top of the second monitor a hint opens by that monitor's quarters
  and stays on it;
- with the primary monitor on the right, the first start and a rejected place
  centre on it, and a start-up error box opens there even with the pointer on
  the other monitor.

Exits 77 (skipped) when openbox, xfwm4 or dbus-daemon is not installed."""
import os
import shutil
import subprocess
import sys
import time

from e2elib import (ABOUT_BUTTON, ABOUT_H, ABOUT_W, CLOSE_BUTTON, MAIN_H, MAIN_W, Session, report, run, skip,
                    wait_for)

ROOT = (3840, 1200)
LEFT = (0, 0, 1920, 1200)
RIGHT = (1920, 0, 1920, 1200)
MIN_BUTTON = (472 + 8, 1 + 8)       # the title bar's minimise button, hint "Minimize"
# Sessions per window manager: openbox gave a stale place in 2 to 5 of 8, so
# eight sessions see it all but surely; xfwm4 did not show it, and two
# sessions check that its places are kept.
RACE_SESSIONS = {"openbox": 8, "xfwm4": 2}
# The stored place of every other session. xfwm4 sees only monitors that have
# an output, so it moves a window on the right one (outputs "none") back onto
# the left one: its place stays on the left.
RACE_STORED = {"openbox": (2500, 300, RIGHT), "xfwm4": (1200, 300, LEFT)}
# A bus without service folders: xfwm4 finds no settings daemon to start, and
# nothing outlives the bus.
BUS_CONFIG = """<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig><type>session</type><listen>unix:dir=%s</listen><auth>EXTERNAL</auth>
<policy context="default"><allow send_destination="*" eavesdrop="true"/><allow eavesdrop="true"/>
<allow own="*"/></policy></busconfig>
"""


def centred(area):
    x, y, w, h = area
    return x + (w - MAIN_W) // 2, y + (h - MAIN_H) // 2


def on(area, x, y):
    ax, ay, aw, ah = area
    return ax <= x < ax + aw and ay <= y < ay + ah


def inside(area, rect):
    ax, ay, aw, ah = area
    x, y, w, h = rect
    return ax <= x and ay <= y and x + w <= ax + aw and y + h <= ay + ah


class Desktop(Session):
    """An Xvfb of two monitors, a window manager and the settings file."""

    def __init__(self, primary, wm):
        super().__init__(size=ROOT)
        try:
            self._set_up(primary, wm)
        except BaseException:
            self.close()
            raise

    def _set_up(self, primary, wm):
        names = {"LEFT": LEFT, "RIGHT": RIGHT}
        # The first monitor takes the screen's output, else a whole-screen one stays.
        for name, outputs in (("LEFT", "screen"), ("RIGHT", "none")):
            x, y, w, h = names[name]
            run(["xrandr", "--setmonitor", ("*" if name == primary else "") + name,
                 "%d/%dx%d/%d+%d+%d" % (w, w // 4, h, h // 4, x, y), outputs], self.env)
        listed = run(["xrandr", "--listmonitors"], self.env).stdout
        if "Monitors: 2" not in listed or "*" + primary not in listed:
            raise AssertionError("the two monitors were not set up: " + listed)
        if wm == "xfwm4":
            self._start_bus()
            self.procs.append(subprocess.Popen(["xfwm4", "--compositor=off", "--sm-client-disable"], env=self.env,
                                               stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL))
        else:
            self.procs.append(subprocess.Popen(["openbox", "--sm-disable"], env=self.env,
                                               stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL))
        wait_for(wm + " to manage the screen",
                 lambda: "window id" in run(["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"], self.env).stdout,
                 timeout=30)

    def _start_bus(self):
        config = os.path.join(self.tmp, "bus.conf")
        with open(config, "w") as f:
            f.write(BUS_CONFIG % self.tmp)
        bus = subprocess.Popen(["dbus-daemon", "--config-file=" + config, "--nofork", "--print-address=1"],
                               env=self.env, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
        self.procs.append(bus)
        self.env["DBUS_SESSION_BUS_ADDRESS"] = bus.stdout.readline().strip()

    def store(self, text):
        """Writes the settings file, or removes it for None."""
        if text is None:
            if os.path.exists(self.settings_file):
                os.remove(self.settings_file)
            return
        os.makedirs(os.path.dirname(self.settings_file), exist_ok=True)
        with open(self.settings_file, "w") as f:
            f.write("[Main]\nFormVersion=0\nPixelsPerInch=96\n" + text)

    def saved_place(self):
        with open(self.settings_file) as f:
            for line in f:
                if line.startswith("NormPos="):
                    return tuple(int(v) for v in line.split("=", 1)[1].split(",")[:2])
        return None

    def real_place(self, wid):
        """The window's top-left corner as the X server has it."""
        out = run(["xwininfo", "-id", wid], self.env).stdout
        vals = dict(line.strip().split(":", 1) for line in out.splitlines() if ":" in line)
        return int(vals["Absolute upper-left X"]), int(vals["Absolute upper-left Y"])

    def other_windows(self, proc, main_id):
        """[(id, x, y, w, h)] of the program's visible windows but the main window."""
        found = []
        for wid in run(["xdotool", "search", "--onlyvisible", "--pid", str(proc.pid)], self.env).stdout.split():
            if wid == main_id:
                continue
            geo = run(["xdotool", "getwindowgeometry", "--shell", wid], self.env).stdout
            vals = dict(line.split("=", 1) for line in geo.split() if "=" in line)
            if "X" in vals:
                found.append((wid, int(vals["X"]), int(vals["Y"]), int(vals["WIDTH"]), int(vals["HEIGHT"])))
        return found

    def hint_near(self, proc, main_id, point, timeout=10):
        """The hint's (x, y, w, h) once one shows with the pointer at point, or None."""
        self.run_xdotool("mousemove", str(point[0]), str(point[1]))
        try:
            return wait_for("a hint", lambda: next(((x, y, w, h) for _, x, y, w, h in self.other_windows(proc, main_id)
                                                    if w < 250 and h < 100), None), timeout=timeout)
        except AssertionError:
            return None

    def end(self, proc, place):
        self.click(place[0] + CLOSE_BUTTON[0], place[1] + CLOSE_BUTTON[1])
        try:
            proc.wait(timeout=30)
        except subprocess.TimeoutExpired:
            proc.kill()
            proc.wait()
            raise AssertionError("the Close button did not end the program")


def race(app, wm, failures):
    """Sessions without any drag: the saved place is where the window was."""
    d = Desktop("LEFT", wm)
    try:
        for i in range(RACE_SESSIONS[wm]):
            # A first start centred on the primary monitor, or a stored place on the other.
            stored = i % 2 == 1
            x, y, monitor = RACE_STORED[wm] if stored else centred(LEFT) + (LEFT,)
            d.store("NormPos=%d,%d,%d,%d\n" % (x, y, x + MAIN_W, y + MAIN_H) if stored else None)
            expected = (x, y)
            d.run_xdotool("mousemove", "10", "1190")
            proc = d.start(app)
            wid, _, _ = d.wait_main_window(proc)
            real = wait_for("the window's place", lambda: d.real_place(wid))
            where = "%s session %d" % (wm, i + 1)
            if real != expected:
                failures.append("%s: the window opened at %s, not at %s" % (where, real, expected))
            hint = d.hint_near(proc, wid, (real[0] + CLOSE_BUTTON[0], real[1] + CLOSE_BUTTON[1]))
            if hint is None:
                failures.append(where + ": no hint showed over the Close button")
            elif not inside(monitor, hint):
                failures.append("%s: the hint %s is not on the window's monitor" % (where, hint))
            if stored:
                d.click(real[0] + ABOUT_BUTTON[0], real[1] + ABOUT_BUTTON[1])
                about = wait_for("the About window", lambda: d.find_window("About", ABOUT_W, ABOUT_H), timeout=30)
                if not on(monitor, about[1] + ABOUT_W // 2, about[2] + ABOUT_H // 2):
                    failures.append("%s: the About window opened at %d,%d, off the main window's monitor"
                                    % (where, about[1], about[2]))
                d.run_xdotool("windowactivate", "--sync", about[0])
                d.key("Escape")
                wait_for("the About window to close", lambda: not d.find_window("About", ABOUT_W, ABOUT_H),
                         timeout=30)
            d.end(proc, real)
            print("%s: opened at %s, saved %s" % (where, real, d.saved_place()), flush=True)
            if d.saved_place() != real:
                failures.append("%s: the close saved %s, but the window was at %s" % (where, d.saved_place(), real))
    finally:
        d.close()


def second_monitor(app, failures):
    """Hints near the top of the second monitor, then a panel on it."""
    d = Desktop("LEFT", "openbox")
    try:
        d.store("NormPos=1930,0,2437,175\n")
        proc = d.start(app)
        wid, _, _ = d.wait_main_window(proc)
        real = wait_for("the window's place", lambda: d.real_place(wid))
        pointer = (real[0] + MIN_BUTTON[0], real[1] + MIN_BUTTON[1])
        hint = d.hint_near(proc, wid, pointer)
        # The pointer is in the top-left quarter of the right monitor.
        if hint is None:
            failures.append("no hint showed near the top of the second monitor")
        elif not inside(RIGHT, hint) or hint[:2] != (pointer[0] + 12, pointer[1] + 12):
            failures.append("the hint near the top of the second monitor is at %s, not below right of %s on it"
                            % (hint, pointer))
        d.end(proc, real)

        # A panel 40 pixels high across the top of the right monitor.
        panel = subprocess.Popen(["xmessage", "-geometry", "1920x40+1920+0", "-name", "panel", "panel"],
                                 env=d.env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        d.procs.append(panel)
        panel_id = wait_for("the panel", lambda: run(["xdotool", "search", "--onlyvisible", "--classname", "^panel$"],
                                                     d.env).stdout.split())[0]
        run(["xprop", "-id", panel_id, "-f", "_NET_WM_STRUT_PARTIAL", "32c", "-set", "_NET_WM_STRUT_PARTIAL",
             "0,0,40,0,0,0,0,0,1920,3839,0,0"], d.env)
        wait_for("the window manager to take the strut",
                 lambda: "= 0, 0, 3840, 1200" not in run(["xprop", "-root", "_NET_WORKAREA"], d.env).stdout,
                 timeout=20)
        # (stored top, where the window must open): under the panel the title
        # bar cannot be reached and the window centres on the primary monitor.
        for top, expected in ((10, centred(LEFT)), (39, centred(LEFT)), (40, (2200, 40)), (100, (2200, 100))):
            d.store("NormPos=2200,%d,2707,%d\n" % (top, top + MAIN_H))
            proc = d.start(app)
            wid, _, _ = d.wait_main_window(proc)
            real = wait_for("the window's place", lambda: d.real_place(wid))
            if real != expected:
                failures.append("stored top %d under a 40-pixel panel on the second monitor: the window opened at "
                                "%s, not at %s" % (top, real, expected))
            d.end(proc, real)
    finally:
        d.close()


def primary_on_the_right(app, failures):
    """Centring and the start-up error box with the primary monitor at 1920,0."""
    d = Desktop("RIGHT", "openbox")
    try:
        for stored in (None, "NormPos=-3000,-3000,-2493,-2825\n"):
            d.store(stored)
            proc = d.start(app)
            wid, _, _ = d.wait_main_window(proc)
            real = wait_for("the window's place", lambda: d.real_place(wid))
            if real != centred(RIGHT):
                failures.append("%s: the window opened at %s, not centred on the primary monitor at %s"
                                % ("first start" if stored is None else "rejected place", real, centred(RIGHT)))
            d.end(proc, real)

        # An unreadable settings file, and the pointer on the left monitor.
        d.store(None)
        os.makedirs(d.settings_file)
        d.run_xdotool("mousemove", "400", "400")
        proc = d.start(app)

        def box():
            for wid in run(["xdotool", "search", "--onlyvisible", "--name", "^OrvHuevane$"], d.env).stdout.split():
                geo = run(["xdotool", "getwindowgeometry", "--shell", wid], d.env).stdout
                vals = dict(line.split("=", 1) for line in geo.split() if "=" in line)
                return wid, int(vals["X"]) + int(vals["WIDTH"]) // 2, int(vals["Y"]) + int(vals["HEIGHT"]) // 2
            return None
        wid, cx, cy = wait_for("the error box", box, timeout=30)
        if not on(RIGHT, cx, cy):
            failures.append("the start-up error box opened centred at %d,%d, not on the primary monitor" % (cx, cy))
        d.run_xdotool("windowactivate", "--sync", wid)
        d.key("Return")
        main_id, _, _ = d.wait_main_window(proc)
        real = d.real_place(main_id)
        if real != centred(RIGHT):
            failures.append("after the error box the window opened at %s, not at %s" % (real, centred(RIGHT)))
        d.end(proc, real)
    finally:
        d.close()


def main():
    app = sys.argv[1]
    missing = [t for t in ("openbox", "xfwm4", "dbus-daemon", "xrandr", "xmessage", "xprop", "xwininfo")
               if not shutil.which(t)]
    if missing:
        skip("monitors_e2e: skipped, not installed: " + ", ".join(missing))
    failures = []
    started = time.monotonic()
    race(app, "openbox", failures)
    race(app, "xfwm4", failures)
    second_monitor(app, failures)
    primary_on_the_right(app, failures)
    print("monitors_e2e: %.0f s" % (time.monotonic() - started))
    return report("monitors_e2e", failures)


if __name__ == "__main__":
    sys.exit(main())
