#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Drives the real program on Wayland: a weston shown in its own Xvfb (so
xdotool's pointer and keys reach it) runs the program on Qt's Wayland
platform, with the fake portal on a private session bus. Opens the colour
dialog, picks a colour with Alt+P through the portal, takes it with Enter and
checks the colour panel, then closes the program. Exits 77 (skipped) without weston or Qt's Wayland
platform. Usage: portal_e2e.py <orvhuevane> <fake portal program>"""
import os
import shutil
import subprocess

from e2elib import CLOSE_BUTTON, MAIN_H, MAIN_W, PANEL_CLICK, Lines, e2e_main, skip, wait_for

OUT_W, OUT_H = 1000, 740
# The middle of the colour panel's fill, clear of its caption.
PANEL_FILL = (8 + 120 + 6, 24 + 8 + 6)
PICKED = (0.5, 0.25, 1.0)
PICKED_RGB = (128, 64, 255)  # 127.5 and 63.75 round up

BUS_CONF = """<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig><type>session</type><listen>unix:dir=%s</listen><auth>EXTERNAL</auth>
<policy context="default"><allow send_destination="*" eavesdrop="true"/><allow eavesdrop="true"/>
<allow own="*"/></policy></busconfig>
"""



def coloured_pixels(s, rgb):
    """How many pixels of the screen have exactly that colour."""
    s.pixels({})
    colour = "rgb(%d,%d,%d)" % rgb
    out = subprocess.run(["convert", s.shot, "-fill", "black", "+opaque", colour, "-fill", "white", "-opaque", colour,
                          "-format", "%[fx:mean*w*h]", "info:"], env=s.env, capture_output=True, text=True).stdout
    try:
        return float(out.strip())
    except ValueError:
        return 0


def start(s, args, env):
    proc = subprocess.Popen(args, env=env, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
    s.procs.append(proc)
    return proc


def test(s, app, fake_portal, failures):
    env = dict(s.env)
    conf = os.path.join(s.tmp, "bus.conf")
    with open(conf, "w") as f:
        f.write(BUS_CONF % s.tmp)
    bus = start(s, ["dbus-daemon", "--config-file=" + conf, "--nofork", "--print-address"], env)
    env["DBUS_SESSION_BUS_ADDRESS"] = bus.stdout.readline().strip()
    portal = start(s, [fake_portal] + [str(v) for v in PICKED], env)
    calls = Lines(portal)
    wait_for("the fake portal", lambda: calls.starting("ready") or portal.poll() is not None, timeout=30)
    if portal.poll() is not None:
        raise AssertionError("the fake portal ended: %r" % calls.lines)

    # weston as an X client at the top left of the Xvfb: its output's
    # pixels are the screen's, and it gets the pointer and the keys.
    env["WAYLAND_DISPLAY"] = "wayland-huevane"
    weston = start(s, ["weston", "--backend=x11-backend.so", "--use-pixman", "--width=%d" % OUT_W,
                       "--height=%d" % OUT_H, "--socket=wayland-huevane", "--idle-time=0", "--no-config",
                       "--shell=kiosk-shell.so"], env)
    socket = os.path.join(env["XDG_RUNTIME_DIR"], "wayland-huevane")
    wait_for("weston", lambda: os.path.exists(socket) or weston.poll() is not None, timeout=60)
    if weston.poll() is not None:
        raise AssertionError("weston ended: " + weston.stdout.read()[-3000:])

    env["QT_QPA_PLATFORM"] = "wayland"
    proc = start(s, [app], env)
    # The shell centres the fixed-size main window on its output.
    left, top = (OUT_W - MAIN_W) // 2, (OUT_H - MAIN_H) // 2
    fill = (left + PANEL_FILL[0], top + PANEL_FILL[1])

    def panel():
        if proc.poll() is not None:
            out = proc.stdout.read()
            if 'platform plugin "wayland"' in out:
                return "no wayland"
            raise AssertionError("the program ended with %d: %s" % (proc.returncode, out[-3000:]))
        return s.pixels({"panel": fill})["panel"]
    if wait_for("the main window", lambda: panel() in ((255, 0, 250), "no wayland"), timeout=60) == "no wayland":
        skip("portal_e2e: skipped, Qt has no Wayland platform here")

    s.click(left + PANEL_CLICK[0], top + PANEL_CLICK[1])
    wait_for("the portal's version asked", lambda: calls.starting("version"), timeout=30)
    # The button comes with the portal's answer; Alt+P is its mnemonic.
    def picked():
        if not calls.starting("pick"):
            s.key("alt+p")
        return calls.starting("pick")
    pick = wait_for("a PickColor call", picked, timeout=30)[0]
    if not pick.startswith('pick parent="" handle=/org/freedesktop/portal/desktop/request/'):
        failures.append("PickColor call: " + pick)

    # The dialog shows the picked colour in its swatch; Enter presses OK.
    wait_for("the picked colour in the dialog", lambda: coloured_pixels(s, PICKED_RGB) > 1000, timeout=30)
    s.key("Return")
    try:
        wait_for("the picked colour on the panel", lambda: s.pixels({"panel": fill})["panel"] == PICKED_RGB,
                 timeout=30)
    except AssertionError:
        failures.append("the panel shows %r, not the picked %r" % (s.pixels({"panel": fill})["panel"],
                                                                  PICKED_RGB))
    if calls.starting("close"):
        failures.append("a finished pick was closed: %r" % calls.lines)

    s.click(left + CLOSE_BUTTON[0], top + CLOSE_BUTTON[1])
    try:
        wait_for("the program to end", lambda: proc.poll() is not None, timeout=30)
        if proc.returncode != 0:
            failures.append("the program ended with %d" % proc.returncode)
    except AssertionError:
        failures.append("Close did not end the program")


if __name__ == "__main__":
    if not shutil.which("weston"):
        skip("portal_e2e: skipped, weston is not installed")
    e2e_main("portal_e2e", test)
