# SPDX-License-Identifier: MIT
"""Drives the real program on Qt's Wayland platform under one of Debian's
compositors, named on the command line (sway, weston, mutter or kwin), and
reads what the program asked of the compositor from its protocol log
(WAYLAND_DEBUG=1):

- the stored place survives a Wayland run, and a stored maximised state
  opens the fixed-size window normal (no set_maximized; weston would end
  the program with a protocol error) and stays stored;
- the About window is a child of the main window (set_parent);
- the cursor stays the hand (hot spot 13,8) over the mail link when its
  hint shows;
- after a title-bar move the pointer's hover and hints work at once;
- a hint near the bottom-right corner does not come back again and again
  under the pointer.

Every compositor runs nested in a private Xvfb, whose pointer and keys
(xdotool) reach it; sway, which refuses root, runs as the user huevane-test
(made by scripts/setup.sh --test). Window places come from sway's tree, or
from the screen: the main window by its colour panel, the About window by
its blue mail link. Exits 77 (skipped) when the compositor or Qt's Wayland
platform is missing or the compositor cannot start, saying which."""
import json
import os
import pwd
import re
import shutil
import subprocess
import sys
import time

from e2elib import (ABOUT_BUTTON, ABOUT_H, ABOUT_W, CLOSE_BUTTON, CONVERT, HTML_CONVERT, HTML_FIELD, MAIN_H, MAIN_W,
                    PANEL_CLICK, SCREEN_H, SCREEN_W, e2e_main, run, skip, wait_for)

# Each compositor's output fills the Xvfb's screen.
OUT_W, OUT_H = SCREEN_W, SCREEN_H
SWAY_USER = "huevane-test"
STORED_LEFT, STORED_TOP = 123, 456

# Controls, as offsets from their window's top-left corner.
MAIL_LINK = (64 + 20, 128 + 6)
ABOUT_OK = (272 + 32, 192 + 12)
TITLE_BAR = (100, 8)
BARE_AREA = (250, 168)
# The colour panel's first pixel of its stored colour (255, 0, 250).
PANEL_FILL = (130, 34)


class Skip(Exception):
    pass


class Compositor:
    """A compositor nested in the session's Xvfb, with its socket in a
    private runtime folder."""

    def __init__(self, s):
        self.s = s
        self.runtime = os.path.join(s.tmp, "compositor-runtime")
        os.mkdir(self.runtime, 0o700)
        self.socket = os.path.join(self.runtime, "wayland-huevane")
        self.proc = None

    def wait_socket(self, name):
        def up():
            if self.proc.poll() is not None:
                return "ended"
            return os.path.exists(self.socket) and "up"
        try:
            if wait_for(name, up, timeout=60) == "ended":
                raise Skip("%s could not start: %s" % (name, self.proc.stdout.read()[-1500:]))
        except AssertionError:
            raise Skip("%s did not open its socket" % name)

    def start_proc(self, args, env, user=None):
        self.proc = subprocess.Popen(args, env=env, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True,
                                     user=user, group=user and pwd.getpwnam(user).pw_gid,
                                     extra_groups=[] if user else None)
        self.s.procs.append(self.proc)


class XPointer:
    """The pointer of a compositor whose output is a window at the top-left
    of the Xvfb: xdotool moves and clicks it; windows are found on the
    screen (the main window by its colour panel)."""

    def pointer_to(self, x, y):
        run(["xdotool", "mousemove", str(x), str(y)], self.s.env)

    def press(self):
        run(["xdotool", "mousedown", "1"], self.s.env)

    def release(self):
        run(["xdotool", "mouseup", "1"], self.s.env)

    def click(self, x, y):
        self.pointer_to(x, y)
        time.sleep(0.2)
        self.press()
        self.release()

    def drag_by(self, dx, dy):
        run(["xdotool", "mousemove_relative", "--", str(dx // 2), str(dy // 2)], self.s.env)
        time.sleep(0.2)
        run(["xdotool", "mousemove_relative", "--", str(dx - dx // 2), str(dy - dy // 2)], self.s.env)

    def windows(self):
        found = {}
        run(["import", "-window", "root", self.s.shot], self.s.env)
        out = run(["convert", self.s.shot, "-fill", "black", "+opaque", "srgb(255,0,250)", "-trim", "info:"],
                  self.s.env).stdout
        m = re.search(r" (\d+)x(\d+) \d+x\d+\+(-?\d+)\+(-?\d+) ", out)
        if m and int(m.group(1)) > 40 and int(m.group(2)) > 40:
            found["OrvikHuevane"] = (int(m.group(3)) - PANEL_FILL[0], int(m.group(4)) - PANEL_FILL[1], MAIN_W, MAIN_H)
        # The About window's mail link: the one line of blue text, wider than
        # anything else blue (the main window's blue swatch and labels, the
        # About picture's swatches).
        out = run(["convert", self.s.shot, "-fuzz", "25%", "-fill", "black", "+opaque", "srgb(0,0,255)",
                   "-fill", "white", "-fuzz", "0", "+opaque", "black", "-morphology", "Dilate", "Rectangle:9x3",
                   "-define", "connected-components:verbose=true", "-connected-components", "8", "null:"],
                  self.s.env).stdout
        for w, h, x, y in re.findall(r"(\d+)x(\d+)\+(\d+)\+(\d+) \S+ \d+ srgb\(255,255,255\)", out):
            if int(w) > 80 and int(h) < 20:
                found["mail link"] = (int(x) + 4, int(y) + 1, int(w) - 8, int(h) - 2)
        return found


class Sway(XPointer, Compositor):
    """sway on its X11 backend; window places come from its tree."""
    name = "sway"

    def start(self):
        if not shutil.which("sway"):
            raise Skip("sway is not installed")
        env = dict(self.s.env)
        if os.geteuid() == 0:
            try:
                user = pwd.getpwnam(SWAY_USER)
            except KeyError:
                raise Skip("sway refuses root and the user %s is missing (scripts/setup.sh --test)" % SWAY_USER)
            os.chown(self.runtime, user.pw_uid, user.pw_gid)
            os.chmod(self.s.tmp, 0o755)
            run_as = SWAY_USER
        else:
            run_as = None
        conf = os.path.join(self.s.tmp, "sway.conf")
        with open(conf, "w") as f:
            f.write("output * resolution %dx%d position 0 0\ndefault_border none\n" % (OUT_W, OUT_H))
        os.chmod(conf, 0o644)
        env.update({"XDG_RUNTIME_DIR": self.runtime, "WLR_BACKENDS": "x11", "WLR_RENDERER": "pixman",
                    "WAYLAND_DISPLAY": "", "HOME": self.runtime})
        env.pop("WAYLAND_DISPLAY")
        self.start_proc(["sway", "-c", conf], env, run_as)
        self.socket = os.path.join(self.runtime, "wayland-1")
        self.wait_socket("sway")
        self.ipc = wait_for("sway's IPC socket", lambda: [os.path.join(self.runtime, n) for n in os.listdir(
            self.runtime) if n.startswith("sway-ipc")], timeout=30)[0]

    def msg(self, *args):
        out = subprocess.run(["swaymsg", "-s", self.ipc, *args], capture_output=True, text=True, timeout=20)
        return out.stdout

    def windows(self):
        """{title: (x, y, width, height)} of the program's windows."""
        found = {}

        def walk(node):
            if node.get("app_id") or node.get("window_properties"):
                r = node["rect"]
                found[node.get("name")] = (r["x"], r["y"], r["width"], r["height"])
            for child in node.get("nodes", []) + node.get("floating_nodes", []):
                walk(child)
        walk(json.loads(self.msg("-t", "get_tree") or "{}"))
        return found


class Weston(XPointer, Compositor):
    name = "weston"

    def start(self):
        if not shutil.which("weston"):
            raise Skip("weston is not installed")
        env = dict(self.s.env)
        env["XDG_RUNTIME_DIR"] = self.runtime
        # Defaults, but no on-screen keyboard: it would cover the window's
        # bottom half while a field has the keyboard.
        config = os.path.join(self.runtime, "weston.ini")
        with open(config, "w") as f:
            f.write("[input-method]\npath=\n")
        self.start_proc(["weston", "--backend=x11-backend.so", "--use-pixman", "--width=%d" % OUT_W,
                         "--height=%d" % OUT_H, "--socket=wayland-huevane", "--idle-time=0",
                         "--config=" + config], env)
        self.wait_socket("weston")


class Mutter(XPointer, Compositor):
    name = "mutter"

    def start(self):
        if not shutil.which("mutter"):
            raise Skip("mutter is not installed")
        env = dict(self.s.env)
        env.update({"XDG_RUNTIME_DIR": self.runtime, "MUTTER_DEBUG_DUMMY_MODE_SPECS": "%dx%d" % (OUT_W, OUT_H)})
        # mutter needs a session bus.
        bus = subprocess.Popen(["dbus-daemon", "--session", "--nofork", "--print-address"], env=env,
                               stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
        self.s.procs.append(bus)
        env["DBUS_SESSION_BUS_ADDRESS"] = bus.stdout.readline().strip()
        self.start_proc(["mutter", "--nested", "--wayland", "--no-x11", "--wayland-display", "wayland-huevane"], env)
        self.wait_socket("mutter")
        # mutter passes pointer motion on only once its output was clicked.
        time.sleep(1)
        self.pointer_to(OUT_W - 3, OUT_H - 3)
        run(["xdotool", "click", "1"], self.s.env)


class KWin(XPointer, Compositor):
    name = "kwin"

    def start(self):
        kwin = shutil.which("kwin_wayland")
        if not kwin:
            raise Skip("kwin_wayland is not installed")
        # The packaged binary carries a file capability that a container may
        # refuse to execute; a plain copy runs the same.
        copy = os.path.join(self.s.tmp, "kwin_wayland")
        shutil.copy(kwin, copy)
        env = dict(self.s.env)
        env["XDG_RUNTIME_DIR"] = self.runtime
        self.start_proc([copy, "--x11-display", env["DISPLAY"], "--width", str(OUT_W), "--height", str(OUT_H),
                         "--socket", "wayland-huevane"], env)
        self.wait_socket("kwin_wayland")


COMPOSITORS = {"sway": Sway, "weston": Weston, "mutter": Mutter, "kwin": KWin}


class App:
    """The program on Wayland, its protocol log in a file."""

    def __init__(self, s, comp, binary):
        self.log_path = os.path.join(s.tmp, "protocol-%d.log" % len(s.procs))
        env = dict(s.env)
        env.update({"QT_QPA_PLATFORM": "wayland", "WAYLAND_DISPLAY": comp.socket, "WAYLAND_DEBUG": "1"})
        env.pop("DISPLAY", None)
        self.log = open(self.log_path, "w")
        self.proc = subprocess.Popen([binary], env=env, stdout=self.log, stderr=subprocess.STDOUT)
        s.procs.append(self.proc)

    def text(self):
        with open(self.log_path, errors="replace") as f:
            return f.read()

    def lines(self, since=0):
        return self.text().splitlines()[since:]

    def mark(self):
        return len(self.text().splitlines())

    def ended(self):
        return self.proc.poll() is not None

    def tail(self):
        return "\n".join(self.lines()[-15:])


def main_section(path):
    values = {}
    section = None
    with open(path) as f:
        for line in f.read().splitlines():
            if line.startswith("["):
                section = line
            elif section == "[Main]" and "=" in line:
                name, value = line.split("=", 1)
                values[name] = value
    return values


def toplevels(lines):
    """{title: xdg_toplevel object} from the log's set_title requests.
    (libwayland 1.21 writes objects as name@id, later ones as name#id.)"""
    found = {}
    for line in lines:
        m = re.search(r"-> (xdg_toplevel[@#]\d+)\.set_title\(\"([^\"]*)\"\)", line)
        if m:
            found[m.group(2)] = m.group(1)
    return found


def start_app(s, comp, binary):
    app = App(s, comp, binary)

    def shown():
        if app.ended():
            out = app.text()
            if 'platform plugin "wayland"' in out:
                raise Skip("Qt has no Wayland platform here")
            raise AssertionError("the program ended with %d: %s" % (app.proc.returncode, app.tail()))
        return "OrvikHuevane" in toplevels(app.lines()) and ".configure(" in app.text()
    wait_for("the main window", shown, timeout=60)
    return app


def store(s, show_cmd):
    os.makedirs(os.path.dirname(s.settings_file), exist_ok=True)
    with open(s.settings_file, "w") as f:
        f.write("[Main]\nFormVersion=0\nFlags=0\nShowCmd=%d\nPixelsPerInch=96\n"
                "NormPos=%d,%d,%d,%d\n" % (show_cmd, STORED_LEFT, STORED_TOP, STORED_LEFT + MAIN_W,
                                           STORED_TOP + MAIN_H))


def check_maximised_start(s, comp, binary, failures):
    """A stored maximised state: the fixed-size window opens normal and never
    asks to be maximised, and the state is kept for the next run."""
    store(s, 3)
    app = start_app(s, comp, binary)
    time.sleep(3)
    if app.ended():
        failures.append("%s: a stored maximised state ended the program (%d): %s"
                        % (comp.name, app.proc.returncode, app.tail()))
        return
    if any("set_maximized" in line for line in app.lines()):
        failures.append("%s: the fixed-size window asked to be maximised" % comp.name)
    try:
        close_by_button(comp, app, failures)
    except AssertionError as e:
        failures.append("%s: after a maximised start: %s" % (comp.name, e))
        return
    if main_section(s.settings_file).get("ShowCmd") != "3":
        failures.append("%s: stored ShowCmd %r, not 3" % (comp.name, main_section(s.settings_file).get("ShowCmd")))


def close_by_button(comp, app, failures):
    rect = wait_for("the main window on the screen", lambda: comp.windows().get("OrvikHuevane"), timeout=15)
    comp.pointer_to(rect[0] + CLOSE_BUTTON[0], rect[1] + CLOSE_BUTTON[1])
    comp.press()
    comp.release()
    try:
        wait_for("the program to end", app.ended, timeout=30)
    except AssertionError:
        failures.append("%s: Close did not end the program" % comp.name)


def popups_since(app, mark):
    return [line for line in app.lines(mark) if ".get_popup(" in line]


def rest(comp, x, y, seconds):
    comp.pointer_to(x, y)
    time.sleep(0.1)
    comp.pointer_to(x + 1, y)
    time.sleep(seconds)


def run_pointer_checks(comp, app, failures):
    name = comp.name
    main = wait_for("the main window on the screen", lambda: comp.windows().get("OrvikHuevane"), timeout=30)

    # A title-bar drag hands the move to the compositor (towards the
    # bottom-right corner); afterwards resting on a button shows its hint
    # at once, without another click first.
    comp.pointer_to(main[0] + TITLE_BAR[0], main[1] + TITLE_BAR[1])
    time.sleep(0.3)
    comp.press()
    wait_for("the system move", lambda: any(".move(wl_seat" in line for line in app.lines()), timeout=10)
    time.sleep(0.2)
    comp.drag_by(OUT_W - MAIN_W - main[0], OUT_H - MAIN_H - main[1])
    time.sleep(0.5)
    comp.release()
    time.sleep(1)
    moved = wait_for("the main window after the move", lambda: comp.windows().get("OrvikHuevane"), timeout=10)
    if moved[:2] == main[:2]:
        failures.append("%s: the title-bar drag did not move the window" % name)
    print("%s: main window moved from %r to %r" % (name, main[:2], moved[:2]))
    main = moved
    mark = app.mark()
    rest(comp, main[0] + CONVERT[0], main[1] + CONVERT[1], 1.5)
    if not popups_since(app, mark):
        failures.append("%s: no hint after a title-bar move" % name)

    # Near the bottom-right corner the compositor flips a hint that would
    # leave the screen; it must not land under the pointer, which would hide
    # it and bring it back every half second. (A click on bare window area
    # first, so that this holds apart from the drag above.)
    comp.pointer_to(main[0] + BARE_AREA[0], main[1] + BARE_AREA[1])
    comp.press()
    comp.release()
    time.sleep(0.3)
    mark = app.mark()
    rest(comp, main[0] + ABOUT_BUTTON[0], main[1] + ABOUT_BUTTON[1], 1)
    # A compositor moves the pointer's focus to a surface that appeared under
    # it only when the pointer moves: small moves, staying on the button.
    for i in range(8):
        comp.pointer_to(main[0] + ABOUT_BUTTON[0] + i % 2, main[1] + ABOUT_BUTTON[1] + 1)
        time.sleep(0.25)
    shown = len(popups_since(app, mark))
    print("%s: corner hint placed by %s" % (name, [line.split("] ")[-1] for line in app.lines(mark)
                                                  if re.search(r"xdg_popup[@#]\d+\.configure\(", line)][:2]))
    if shown != 1:
        failures.append("%s: the corner hint at %r was shown %d times in 3 s" % (name, main[:2], shown))
    leaves = [line for line in app.lines(mark) if re.search(r"wl_pointer[@#]\d+\.leave\(", line)]
    if leaves:
        failures.append("%s: the pointer left the main window for the hint: %s" % (name, leaves[0]))

    # The About window: a child of the main window, and the hand cursor
    # stays over the mail link while its hint shows.
    comp.click(main[0] + ABOUT_BUTTON[0], main[1] + ABOUT_BUTTON[1])
    wait_for("the About window", lambda: "About" in toplevels(app.lines()), timeout=30)
    lines = app.lines()
    tops = toplevels(lines)
    parent = [line for line in lines if "%s.set_parent(" % tops["About"] in line]
    if not parent or tops["OrvikHuevane"] + ")" not in parent[-1]:
        failures.append("%s: the About window has no main-window parent: %r" % (name, parent))
    shown = wait_for("the About window on the screen",
                     lambda: (lambda w: w.get("About") or w.get("mail link"))(comp.windows()), timeout=30)
    windows = comp.windows()
    if "About" in windows:
        about = windows["About"]
        if about[2:] != (ABOUT_W, ABOUT_H):
            failures.append("%s: About window size %r" % (name, about))
        link = (about[0] + MAIL_LINK[0], about[1] + MAIL_LINK[1])
    else:
        link = (shown[0] + shown[2] // 2, shown[1] + shown[3] // 2)
    mark = app.mark()
    rest(comp, link[0], link[1], 1.5)
    lines = app.lines(mark)
    if not any(".get_popup(" in line for line in lines):
        failures.append("%s: the mail link's hint did not show (pointer at %r): %s" % (
            name, link, [line for line in lines if "wl_pointer" in line][-6:]))
    cursors = [line for line in lines if ".set_cursor(" in line]
    if not cursors or not cursors[-1].rstrip().endswith(", 13, 8)"):
        failures.append("%s: cursor over the mail link: %s" % (name, cursors[-1:] or "never set"))
    # Esc closes it: the keyboard is the About window's.
    run(["xdotool", "key", "Escape"], comp.s.env)
    gone = "%s.destroy()" % tops["About"]
    try:
        wait_for("the About window to close", lambda: any(gone in line for line in app.lines()), timeout=15)
    except AssertionError:
        failures.append("%s: Esc did not close the About window" % name)


def check_dialog_frames(comp, app, failures):
    """The colour dialog and the error box carry no title bar drawn by Qt,
    whose maximise button kills the program on weston and pins the window in
    a corner on mutter. Qt counts its title bar and frame into the window
    geometry but not into the first maximum size it asks for, so a drawn
    frame shows as a window larger than that maximum. Either closes with
    Esc."""
    name = comp.name
    main = wait_for("the main window on the screen", lambda: comp.windows().get("OrvikHuevane"), timeout=30)
    known = set(toplevels(app.lines()))

    def check(what, open_it):
        mark = app.mark()
        open_it()

        def opened():
            if app.ended():
                raise AssertionError("the program ended: " + app.tail())
            return [(title, top) for title, top in toplevels(app.lines(mark)).items() if title not in known]
        try:
            title, top = wait_for(what, opened, timeout=30)[0]
        except AssertionError as e:
            failures.append("%s: %s" % (name, e))
            return
        time.sleep(1)
        lines = app.lines(mark)

        def found(pattern):
            return [m.groups() for m in map(re.compile(pattern).search, lines) if m]
        # The first maximum: later Qt grows it by the frame it draws.
        surface = (found(r"-> (xdg_surface[@#]\d+)\.get_toplevel\(new id %s\)" % top) or [None])[0]
        maximum = (found(r"-> %s\.set_max_size\((\d+), (\d+)\)" % top) or [None])[0]
        geometry = surface and (found(r"-> %s\.set_window_geometry\(-?\d+, -?\d+, (\d+), (\d+)\)" % surface[0])
                                or [None])[-1]
        if not maximum or not geometry:
            failures.append("%s: %s (%r): no maximum size %r or window geometry %r" % (
                name, what, title, maximum, geometry))
        elif geometry != maximum:
            failures.append("%s: %s (%r) has a title bar of Qt's: geometry %s x %s, maximum %s x %s" % (
                (name, what, title) + geometry + maximum))
        if any(".set_maximized(" in line for line in lines):
            failures.append("%s: %s asked to be maximised" % (name, what))
        run(["xdotool", "key", "Escape"], comp.s.env)
        try:
            wait_for(what + " to close", lambda: any("%s.destroy()" % top in line for line in app.lines(mark)),
                     timeout=15)
        except AssertionError:
            failures.append("%s: Esc did not close %s" % (name, what))

    check("the colour dialog", lambda: comp.click(main[0] + PANEL_CLICK[0], main[1] + PANEL_CLICK[1]))

    def bad_html():
        comp.click(main[0] + HTML_FIELD[0], main[1] + HTML_FIELD[1])
        run(["xdotool", "key", "ctrl+a", "type", "zz"], comp.s.env)
        time.sleep(0.3)
        comp.click(main[0] + HTML_CONVERT[0], main[1] + HTML_CONVERT[1])
    check("the error box", bad_html)


def test(s, binary, which, failures):
    comp = COMPOSITORS[which](s)
    try:
        comp.start()
        store(s, 1)
        app = start_app(s, comp, binary)
        run_pointer_checks(comp, app, failures)
        check_dialog_frames(comp, app, failures)
        close_by_button(comp, app, failures)
        stored = main_section(s.settings_file)
        want = "%d,%d,%d,%d" % (STORED_LEFT, STORED_TOP, STORED_LEFT + MAIN_W, STORED_TOP + MAIN_H)
        if stored.get("NormPos") != want:
            failures.append("%s: stored place %r after the run, not %r" % (which, stored.get("NormPos"), want))
    except Skip as why:
        skip("wayland_e2e %s: skipped, %s" % (which, why))
    except AssertionError as e:
        failures.append("%s: %s" % (which, e))
    try:
        check_maximised_start(s, comp, binary, failures)
    except AssertionError as e:
        failures.append("%s: %s" % (which, e))


if __name__ == "__main__":
    # -ac: sway, run as another user, may connect to the Xvfb too.
    e2e_main("wayland_e2e " + sys.argv[2], test, xvfb_args=["-ac"])
