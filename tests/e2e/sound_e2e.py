#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""The click sound on a real sound server: PipeWire and WirePlumber on a
private session bus and runtime folder, ALSA's default device routed to them
by an .asoundrc in the test's own home. Twice: with no output device at all
(the server takes the click and never plays it) and with a null sink (the
click plays, and is recorded from the sink's monitor). Each time a click on the colour panel must open the colour
dialog, and Close must then end the program normally, also with the first
click still held by the server. Exits 77 (skipped) where PipeWire, WirePlumber
or PipeWire's ALSA plugin is not installed or the server does not start.
Usage: sound_e2e.py <orvhuevane>"""
import glob
import os
import shutil
import signal
import struct
import subprocess
import wave

from e2elib import CLOSE_BUTTON, PANEL_CLICK, e2e_main, run, skip, wait_for

DIALOG = "Select Colou?r"

BUS_CONF = """<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig><type>session</type><listen>unix:dir=%s</listen><auth>EXTERNAL</auth>
<policy context="default"><allow send_destination="*" eavesdrop="true"/><allow eavesdrop="true"/>
<allow own="*"/></policy></busconfig>
"""

# The machine's own default device is never used: this file alone routes it.
ASOUNDRC = """pcm.!default { type pipewire playback_node "-1" capture_node "-1" }
ctl.!default { type pipewire }
"""

# Only the devices the test makes: none of the machine's sound cards.
WIREPLUMBER_LOCAL = """alsa_monitor.enabled = false
v4l2_monitor.enabled = false
"""

NULL_SINK = ("{ factory.name = support.null-audio-sink node.name = huevane-null media.class = Audio/Sink "
             "audio.position = [ FL FR ] object.linger = true }")


def alsa_plugin_installed():
    return bool(glob.glob("/usr/lib/*/alsa-lib/libasound_module_pcm_pipewire.so")
                or glob.glob("/usr/lib/alsa-lib/libasound_module_pcm_pipewire.so"))


def start(s, args, env):
    proc = subprocess.Popen(args, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    s.procs.append(proc)
    return proc


def loud_samples(path):
    """How many samples of a 16-bit mono recording stand out of silence."""
    with wave.open(path) as w:
        data = w.readframes(w.getnframes())
    samples = struct.unpack("<%dh" % (len(data) // 2), data)
    return sum(1 for v in samples if abs(v) > 1000)


def streams(env):
    """How many playback streams the server holds."""
    return run(["pw-cli", "ls", "Node"], env).stdout.count('media.class = "Stream/Output/Audio"')


def click_opens_dialog_and_close_ends(s, app, env, what, failures, stuck):
    """stuck: the server keeps the click's stream without end, so Close has
    to end the program with the click still held."""
    proc = subprocess.Popen([app], env=env, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
    s.procs.append(proc)
    _, left, top = s.wait_main_window(proc)
    s.click(left + PANEL_CLICK[0], top + PANEL_CLICK[1])

    def dialog():
        return run(["xdotool", "search", "--onlyvisible", "--name", DIALOG], env).stdout.split()
    try:
        wait_for("the colour dialog", dialog, timeout=60)
    except AssertionError:
        failures.append("%s: the colour dialog did not open after the click" % what)
        return
    if stuck and streams(env) != 1:
        failures.append("%s: the server does not hold the click (%d streams)" % (what, streams(env)))
    s.key("Escape")
    try:
        wait_for("the colour dialog to close", lambda: not dialog(), timeout=30)
    except AssertionError:
        failures.append("%s: Escape did not close the colour dialog" % what)
        return
    s.click(left + CLOSE_BUTTON[0], top + CLOSE_BUTTON[1])
    try:
        wait_for("the program to end", lambda: proc.poll() is not None, timeout=60)
    except AssertionError:
        failures.append("%s: Close did not end the program" % what)
        return
    if proc.returncode != 0:
        failures.append("%s: the program ended with %d: %s" % (what, proc.returncode, proc.stdout.read()[-3000:]))


def test(s, app, failures):
    env = dict(s.env)
    del env["ALSA_CONFIG_PATH"]
    with open(os.path.join(s.tmp, ".asoundrc"), "w") as f:
        f.write(ASOUNDRC)
    lua = os.path.join(s.config, "wireplumber", "main.lua.d")
    os.makedirs(lua)
    with open(os.path.join(lua, "90-huevane.lua"), "w") as f:
        f.write(WIREPLUMBER_LOCAL)
    conf = os.path.join(s.tmp, "bus.conf")
    with open(conf, "w") as f:
        f.write(BUS_CONF % s.tmp)
    bus = subprocess.Popen(["dbus-daemon", "--config-file=" + conf, "--nofork", "--print-address"], env=env,
                           stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
    s.procs.append(bus)
    env["DBUS_SESSION_BUS_ADDRESS"] = bus.stdout.readline().strip()
    for name in ("PIPEWIRE_REMOTE", "PIPEWIRE_RUNTIME_DIR", "PULSE_SERVER"):
        env.pop(name, None)

    pipewire = start(s, ["pipewire"], env)
    socket = os.path.join(env["XDG_RUNTIME_DIR"], "pipewire-0")
    wait_for("PipeWire", lambda: os.path.exists(socket) or pipewire.poll() is not None, timeout=30)
    if pipewire.poll() is not None:
        skip("sound_e2e: skipped, PipeWire does not start here")
    wireplumber = start(s, ["wireplumber"], env)

    def sinks():
        if wireplumber.poll() is not None:
            raise AssertionError("WirePlumber ended with %d" % wireplumber.returncode)
        out = run(["pw-cli", "ls", "Node"], env).stdout
        return out.count('media.class = "Audio/Sink"')
    # WirePlumber is up once it has made its own objects (its client shows).
    wait_for("WirePlumber", lambda: "WirePlumber" in run(["pw-cli", "ls", "Client"], env).stdout
             or wireplumber.poll() is not None, timeout=30)
    if wireplumber.poll() is not None:
        skip("sound_e2e: skipped, WirePlumber does not start here")
    if sinks() != 0:
        failures.append("an output device exists before the test makes one")
    click_opens_dialog_and_close_ends(s, app, env, "no output device", failures, stuck=True)

    run(["pw-cli", "create-node", "adapter", NULL_SINK], env)
    wait_for("the null sink", sinks, timeout=30)
    # What reaches the sink, from its monitor: the clicks of the panel and
    # of Close must be heard there in full.
    recording = os.path.join(s.tmp, "heard.wav")
    recorder = subprocess.Popen(["pw-record", "-P", "{ stream.capture.sink = true }", "--target",
                                 "huevane-null", "--format", "s16", "--rate", "22050", "--channels", "1",
                                 recording], env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    s.procs.append(recorder)
    # Recording once WirePlumber has linked it to the sink: its links
    # are then the only ones.
    wait_for("the recorder's link", lambda: "PipeWire:Interface:Link" in run(["pw-cli", "ls", "Link"], env).stdout,
             timeout=30)
    click_opens_dialog_and_close_ends(s, app, env, "null sink", failures, stuck=False)
    recorder.send_signal(signal.SIGINT)
    recorder.wait(timeout=30)
    # The click holds 478 such samples at 22050 per second.
    heard = loud_samples(recording)
    if heard < 2 * 400:
        failures.append("null sink: the two clicks were not heard in full (%d loud samples)" % heard)
    if streams(env) != 0:
        failures.append("a playback stream outlived its program")


if __name__ == "__main__":
    missing = [p for p in ("pipewire", "wireplumber", "pw-cli") if not shutil.which(p)]
    if not alsa_plugin_installed():
        missing.append("PipeWire's ALSA plugin")
    if missing:
        skip("sound_e2e: skipped, not installed: " + ", ".join(missing))
    e2e_main("sound_e2e", test)
