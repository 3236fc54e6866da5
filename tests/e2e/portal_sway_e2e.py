#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""The colour dialog's screen pick through the real desktop portal under
sway: xdg-desktop-portal with its wlroots backend on a private session bus,
sway shown in an Xvfb (so xdotool's pointer and keys reach it), the program on
Qt's Wayland platform. The wlroots backend offers PickColor but cannot pick,
so a pick must end in the note that the desktop could not pick a colour.
With the backend frozen (SIGSTOP) a pick never answers: pressing the button
again must close that request and ask anew, and killing the backend then
must end the pick with the note. The wlroots backend needs a PipeWire, and
the portal an Access backend (the GTK one) before it offers Screenshot; both
run alongside. sway refuses to run as root, so as root
everything runs as the user nobody. Exits 77 (skipped) where sway, PipeWire,
the portal, its wlroots or GTK backend or Qt's Wayland platform is missing, or one
of them does not start. Usage: portal_sway_e2e.py <orvhuevane>"""
import glob
import json
import os
import shutil
import signal
import subprocess
import time

from e2elib import CLOSE_BUTTON, MAIN_H, MAIN_W, PANEL_CLICK, Lines, e2e_main, skip, wait_for

DIALOG = "Select Color"
NOTE = "The desktop could not pick a colour."
PORTAL = "/usr/libexec/xdg-desktop-portal"
BACKEND = "/usr/libexec/xdg-desktop-portal-wlr"
GTK_BACKEND = "/usr/libexec/xdg-desktop-portal-gtk"
PERMISSION_STORE = "/usr/libexec/xdg-permission-store"

BUS_CONF = """<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig><type>session</type><listen>unix:dir=%s</listen><auth>EXTERNAL</auth>
<policy context="default"><allow send_destination="*" eavesdrop="true"/><allow eavesdrop="true"/>
<allow own="*"/></policy></busconfig>
"""

# No bar, no wallpaper: only the windows.
SWAY_CONFIG = """default_border none
default_floating_border none
"""



class AsUser:
    """Runs programs as nobody when the test runs as root, else as itself."""

    def __init__(self, s):
        self.root = os.geteuid() == 0
        self.home = os.path.join(s.tmp, "user")
        os.mkdir(self.home, 0o700)
        self.runtime = os.path.join(self.home, "runtime")
        os.mkdir(self.runtime, 0o700)
        if self.root:
            os.chmod(s.tmp, 0o755)
            for d in (self.home, self.runtime):
                os.chown(d, 65534, 65534)

    def args(self, args):
        if not self.root:
            return args
        return ["setpriv", "--reuid=65534", "--regid=65534", "--clear-groups", "--"] + args

    def write(self, name, text):
        path = os.path.join(self.home, name)
        with open(path, "w") as f:
            f.write(text)
        if self.root:
            os.chown(path, 65534, 65534)
        return path


def start(s, user, args, env, out=subprocess.DEVNULL):
    proc = subprocess.Popen(user.args(args), env=env, stdout=out, stderr=subprocess.STDOUT,
                            text=out is not subprocess.DEVNULL)
    s.procs.append(proc)
    return proc


def wait_for_quietly(probe, timeout):
    """probe's value once it holds within timeout, else None."""
    try:
        return wait_for("", probe, timeout)
    except AssertionError:
        return None


def windows(user, env, title):
    """The sway views with that title, as (x, y, width, height)."""
    sock = glob.glob(os.path.join(user.runtime, "sway-ipc.*.sock"))
    if not sock:
        return []
    out = subprocess.run(user.args(["swaymsg", "-s", sock[0], "-t", "get_tree", "-r"]), env=env,
                         capture_output=True, text=True, timeout=20).stdout
    found = []

    def walk(node):
        if node.get("name") == title and node.get("pid"):
            r = node["rect"]
            found.append((r["x"], r["y"], r["width"], r["height"]))
        for child in node.get("nodes", []) + node.get("floating_nodes", []):
            walk(child)
    try:
        walk(json.loads(out))
    except ValueError:
        return []
    return found


def test(s, app, failures):
    user = AsUser(s)
    env = dict(s.env)
    env.update({"HOME": user.home, "XDG_RUNTIME_DIR": user.runtime, "XDG_CONFIG_HOME": user.home + "/config",
                "XDG_CURRENT_DESKTOP": "sway", "WLR_BACKENDS": "x11", "WLR_RENDERER": "pixman",
                "WLR_LIBINPUT_NO_DEVICES": "1"})
    for name in ("SWAYSOCK", "WAYLAND_DISPLAY"):
        env.pop(name, None)
    conf = user.write("bus.conf", BUS_CONF % user.home)
    bus = start(s, user, ["dbus-daemon", "--config-file=" + conf, "--nofork", "--print-address"], env,
                subprocess.PIPE)
    env["DBUS_SESSION_BUS_ADDRESS"] = bus.stdout.readline().strip()

    sway_config = user.write("sway.conf", SWAY_CONFIG)
    sway = start(s, user, ["sway", "-c", sway_config], env, subprocess.PIPE)
    sway_out = Lines(sway)

    def sockets():
        """The Wayland sockets sway has made (it names them itself)."""
        return [os.path.basename(p) for p in glob.glob(os.path.join(user.runtime, "wayland-*"))
                if not p.endswith(".lock")]
    wait_for("sway", lambda: sway.poll() is not None or sockets(), timeout=60)
    if sway.poll() is not None:
        skip("portal_sway_e2e: skipped, sway does not start here: " + "\n".join(sway_out.lines[-20:]))
    env["WAYLAND_DISPLAY"] = sockets()[0]

    # The backend also serves screen casts and will not start without PipeWire.
    pipewire = start(s, user, ["pipewire"], env)
    wait_for("PipeWire", lambda: os.path.exists(os.path.join(user.runtime, "pipewire-0"))
             or pipewire.poll() is not None, timeout=30)
    if pipewire.poll() is not None:
        skip("portal_sway_e2e: skipped, PipeWire does not start here")

    monitor = start(s, user, ["dbus-monitor", "--address", env["DBUS_SESSION_BUS_ADDRESS"]], env,
                    subprocess.PIPE)
    bus_log = Lines(monitor)
    # The helpers below are seen starting only by a monitor already in place:
    # a name taken before that is never logged. dbus-monitor's own name is
    # taken from it once it has become a monitor.
    wait_for("dbus-monitor", lambda: bus_log.count("member=NameLost") > 0, timeout=30)
    backend = start(s, user, [BACKEND], env, subprocess.PIPE)
    backend_out = Lines(backend)
    wait_for("the wlroots backend", lambda: bus_log.count("org.freedesktop.impl.portal.desktop.wlr") > 0
             or backend.poll() is not None, timeout=30)
    if backend.poll() is not None:
        skip("portal_sway_e2e: skipped, xdg-desktop-portal-wlr does not start here: "
             + "\n".join(backend_out.lines[-20:]))
    # The portal offers Screenshot only with an Access backend: the GTK
    # one, as on most sway desktops; its permission store alongside.
    for name, program in (("org.freedesktop.impl.portal.desktop.gtk", GTK_BACKEND),
                          ("org.freedesktop.impl.portal.PermissionStore", PERMISSION_STORE)):
        helper = start(s, user, [program], env)
        wait_for(program, lambda: bus_log.count('"%s"' % name) > 0 or helper.poll() is not None, timeout=30)
        if helper.poll() is not None:
            skip("portal_sway_e2e: skipped, %s does not start here" % program)
    portal = start(s, user, [PORTAL], env)
    wait_for("the portal", lambda: bus_log.count("string \"org.freedesktop.portal.Desktop\"") > 0
             or portal.poll() is not None, timeout=30)
    if portal.poll() is not None:
        skip("portal_sway_e2e: skipped, xdg-desktop-portal does not start here")

    env["QT_QPA_PLATFORM"] = "wayland"
    proc = start(s, user, [app], env, subprocess.PIPE)
    app_out = Lines(proc)

    def main_window():
        if proc.poll() is not None:
            if any('platform plugin "wayland"' in line for line in app_out.lines):
                return "no wayland"
            raise AssertionError("the program ended with %d: %s" % (proc.returncode, app_out.lines[-30:]))
        return windows(user, env, "OrvikHuevane")
    found = wait_for("the main window", main_window, timeout=60)
    if found == "no wayland":
        skip("portal_sway_e2e: skipped, Qt has no Wayland platform here")
    # sway floats the fixed-size window in the middle of its output, which
    # fills the Xvfb screen from its top-left corner; it maps the window
    # first and places it then, so the place is taken once it holds.
    def settled():
        before = windows(user, env, "OrvikHuevane")
        time.sleep(0.5)
        return before and before == windows(user, env, "OrvikHuevane") and before
    left, top, w, h = wait_for("the main window's place", settled, timeout=30)[0]
    if (w, h) != (MAIN_W, MAIN_H):
        failures.append("the main window is %dx%d" % (w, h))
    s.click(left + PANEL_CLICK[0], top + PANEL_CLICK[1])
    wait_for("the colour dialog", lambda: windows(user, env, DIALOG), timeout=60)
    wait_for("the portal's version asked", lambda: bus_log.count("member=Get") > 0, timeout=30)

    def picks():
        return bus_log.count("interface=org.freedesktop.portal.Screenshot; member=PickColor")

    def notes():
        return len(windows(user, env, DIALOG)) - 1

    def press_pick():
        """Alt+P (the button's mnemonic) until one more PickColor call
        shows; pressed again only where the first press found no button
        yet (the portal's version still on its way)."""
        before = picks()

        def pressed():
            s.key("alt+p")
            return wait_for_quietly(lambda: picks() > before, 3)
        wait_for("a PickColor call", pressed, timeout=60)

    def note_comes_and_closes(case, what, timeout):
        """The note comes up over the dialog within timeout; Return closes it."""
        try:
            wait_for(what, lambda: notes() == 1, timeout=timeout)
            s.key("Return")
            wait_for("the note to close", lambda: notes() == 0, timeout=30)
        except AssertionError as e:
            failures.append("%s: %s" % (case, e))

    # 1. The backend refuses: the note.
    press_pick()
    note_comes_and_closes("refused pick", "the failure note", 60)

    # 2. The backend frozen: a pick stays pending; pressing again closes it
    # and asks anew, and the dialog goes on answering.
    backend.send_signal(signal.SIGSTOP)
    press_pick()
    closes = bus_log.count("interface=org.freedesktop.portal.Request; member=Close")
    press_pick()
    try:
        wait_for("Request.Close of the pending pick",
                 lambda: bus_log.count("interface=org.freedesktop.portal.Request; member=Close") > closes,
                 timeout=30)
    except AssertionError as e:
        failures.append("second press while pending: %s" % e)
    if notes() != 0:
        failures.append("a note came up while the pick was pending")

    # 3. The frozen backend killed mid-pick: the note.
    backend.send_signal(signal.SIGKILL)
    backend.wait()
    note_comes_and_closes("killed backend", "the failure note after the backend died", 90)

    # The dialog still answers: Escape closes it, and the program ends.
    s.key("Escape")
    try:
        wait_for("the colour dialog to close", lambda: not windows(user, env, DIALOG), timeout=30)
    except AssertionError:
        failures.append("Escape did not close the colour dialog")
    s.click(left + CLOSE_BUTTON[0], top + CLOSE_BUTTON[1])
    try:
        wait_for("the program to end", lambda: proc.poll() is not None, timeout=60)
        if proc.returncode != 0:
            failures.append("the program ended with %d: %s" % (proc.returncode, app_out.lines[-30:]))
    except AssertionError:
        failures.append("Close did not end the program")


if __name__ == "__main__":
    programs = ("sway", "swaymsg", "dbus-monitor", "pipewire", PORTAL, BACKEND, GTK_BACKEND, PERMISSION_STORE)
    missing = [p for p in programs if not shutil.which(p)]
    if missing:
        skip("portal_sway_e2e: skipped, not installed: " + ", ".join(missing))
    e2e_main("portal_sway_e2e", test)
