#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""The real program under a real screen reader: Orca on a private
accessibility bus, under openbox in an Xvfb, its speech going through
speech-dispatcher to a module that appends each text to a file. Walks the
window as a user who cannot see it and checks what Orca says: whole values in
the fields, the result of each conversion, and the whole About window.
Prints everything Orca said. Skips (77) only where Orca cannot start."""
import os
import re
import shutil
import subprocess
import sys
import warnings

# The AT-SPI bindings (for finding the colour dialog's field) belong to the
# system's python; re-run under it when the python on PATH lacks them.
try:
    import gi
except ImportError:
    if os.path.exists("/usr/bin/python3") and sys.executable != "/usr/bin/python3":
        os.execv("/usr/bin/python3", ["/usr/bin/python3"] + sys.argv)
    raise

from e2elib import CONVERT, HTML_CONVERT, HTML_FIELD, AccessibilityBus, e2e_main, skip, wait_for

PANEL = (8 + 120 + 40, 24 + 8 + 33)


class Speech:
    """Speech-dispatcher set up for Orca in the session: its one output module
    appends every text it is given to a file, a line per piece."""

    def __init__(self, s):
        self.path = os.path.join(s.tmp, "speech.txt")
        conf = os.path.join(s.config, "speech-dispatcher")
        os.makedirs(os.path.join(conf, "modules"), exist_ok=True)
        with open(os.path.join(conf, "speechd.conf"), "w") as f:
            f.write('LogLevel 3\nLogDir "%s"\nAudioOutputMethod "alsa"\nAudioALSADevice "null"\n'
                    'AddModule "record" "sd_generic" "record.conf"\nDefaultModule record\n'
                    'DefaultLanguage "en"\n' % s.tmp)
        with open(os.path.join(conf, "modules", "record.conf"), "w") as f:
            f.write('GenericExecuteSynth "printf \'%%s\\\\n\' \\\'$DATA\\\' >> %s"\n'
                    'AddVoice "en" "MALE1" "default"\nGenericLanguage "en" "en" "utf-8"\n' % self.path)

    def text(self):
        if not os.path.exists(self.path):
            return ""
        with open(self.path, encoding="utf-8", errors="replace") as f:
            return f.read()

    def mark(self):
        return len(self.text())

    def since(self, mark):
        """What was said after mark, the pieces joined by blanks."""
        return " ".join(self.text()[mark:].split())

    def wait(self, what, pattern, mark, timeout=30):
        """Waits until what was said after mark matches pattern; the match or None."""
        try:
            return wait_for(what, lambda: re.search(pattern, self.since(mark)), timeout)
        except AssertionError:
            return None


def start_orca(s):
    """Starts openbox and Orca; the reason when Orca cannot start, else None."""
    if not shutil.which("orca"):
        return "orca is not installed"
    if shutil.which("openbox"):
        s.procs.append(subprocess.Popen(["openbox", "--sm-disable"], env=s.env, stdout=subprocess.DEVNULL,
                                        stderr=subprocess.DEVNULL))
    env = dict(s.env)
    env.pop("ALSA_CONFIG_PATH", None)  # speech-dispatcher opens ALSA's null device
    orca = subprocess.Popen(["orca", "--replace", "-u", os.path.join(s.tmp, "orca")], env=env,
                            stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
    s.procs.append(orca)
    return None if orca.poll() is None else "orca ended at once"


def test(s, app, failures):
    bus = None
    speech = Speech(s)
    try:
        try:
            bus = AccessibilityBus(s.env)
        except AssertionError as e:
            skip("SKIP: Orca cannot start without an accessibility bus: %s" % e)
        reason = start_orca(s)
        if reason is None and not speech.wait("Orca", r"Screen reader on", 0, timeout=90):
            reason = "Orca said nothing within 90 seconds (is speech-dispatcher's generic module installed?)"
        if reason:
            skip("SKIP: " + reason)
        for name in ("DISPLAY", "DBUS_SESSION_BUS_ADDRESS"):
            os.environ[name] = s.env[name]
        os.environ.pop("AT_SPI_BUS_ADDRESS", None)
        warnings.filterwarnings("ignore", category=DeprecationWarning)
        gi.require_version("Atspi", "2.0")
        from gi.repository import Atspi

        def application():
            desktop = Atspi.get_desktop(0)
            for i in range(desktop.get_child_count()):
                child = desktop.get_child_at_index(i)
                if child is not None and (child.get_name() or "").lower() == "orvhuevane":
                    return child
            return None

        def find(node, role, name):
            """The first node under node with that role whose name starts with name."""
            if node is None:
                return None
            if node.get_role_name() == role and (node.get_name() or "").startswith(name):
                return node
            for i in range(node.get_child_count()):
                found = find(node.get_child_at_index(i), role, name)
                if found:
                    return found
            return None

        def type_into(field, text):
            """Types text over the focused field's text, again where a key was
            lost on the way (xdotool on a loaded machine)."""
            for _ in range(3):
                s.key("ctrl+a")
                s.type(text)
                try:
                    wait_for("the typed text", lambda: field.get_text_iface().get_text(0, -1) == text, 5)
                    return
                except AssertionError:
                    pass
            raise AssertionError("could not type %r: the field holds %r"
                                 % (text, field.get_text_iface().get_text(0, -1)))

        mark = speech.mark()
        proc = s.start(app)
        _, left, top = s.wait_main_window(proc)
        if not speech.wait("the main window", r"OrvikHuevane frame", mark, 60):
            failures.append("the main window was not announced: %r" % speech.since(mark))

        # Tab into each notation field: Orca names it and speaks its selected
        # value, whole.
        for field, value in (("Delphi", "$00FA00FF"), ("HTML", "#FF00FA"), ("Decimal", "16384255")):
            mark = speech.mark()
            s.key("Tab")
            said = speech.wait("the %s field" % field, r"%s text\. (\S+) selected" % field, mark)
            if not said or said.group(1) != value:
                failures.append("Tab to %s: %r" % (field, speech.since(mark)))

        # Type a colour into the HTML field and press its "<<<" with the
        # pointer, as a reader's review would: the new channels and notation
        # texts are spoken.
        s.click(left + HTML_FIELD[0], top + HTML_FIELD[1])
        try:
            type_into(find(application(), "text", "HTML"), "#00FF80")
        except AssertionError as e:
            failures.append(str(e))
        mark = speech.mark()
        s.click(left + HTML_CONVERT[0], top + HTML_CONVERT[1])
        if not speech.wait("the result of <<<", r"Red 0, green 255, blue 128\. Delphi \$0080FF00, HTML #00FF80, "
                           r"Decimal 8453888", mark):
            failures.append("<<< result not spoken: %r" % speech.since(mark))

        mark = speech.mark()
        s.click(left + CONVERT[0], top + CONVERT[1])
        if not speech.wait("the result of >>>", r"Delphi \$0080FF00, HTML #00FF80, Decimal 8453888", mark):
            failures.append(">>> result not spoken: %r" % speech.since(mark))

        # Pick a colour in the colour dialog: its HTML field, then Enter for
        # OK. At a listener's pace: each step once Orca has said the last one.
        mark = speech.mark()
        s.click(left + PANEL[0], top + PANEL[1])
        try:
            box = wait_for("the colour dialog", lambda: find(application(), "dialog", ""), 30)
            speech.wait("the colour dialog", r"Select Color|Basic colors", mark)
            field = wait_for("the dialog's HTML field", lambda: find(box, "text", "HTML"), 10)
            mark = speech.mark()
            field.get_component_iface().grab_focus()
            wait_for("the HTML field's focus", lambda: field.get_state_set().contains(Atspi.StateType.FOCUSED), 10)
            speech.wait("the HTML field", r"HTML", mark)
            mark = speech.mark()
            type_into(field, "#123456")
            speech.wait("the typed colour", r"\b6\b", mark)
            mark = speech.mark()
            s.key("Return")
            if not speech.wait("the picked colour", r"Red 18, green 52, blue 86", mark):
                failures.append("picked colour not spoken: %r" % speech.since(mark))
        except AssertionError as e:
            failures.append(str(e))

        # The About window is read whole, in reading order.
        mark = speech.mark()
        s.key("alt+a")
        parts = [r"About dialog", r"Orvik Huevane, Version 1\.3", r"Copyright © 2003-2024 Orvik",
                 r"Memory available to Windows: \d+ KB", r"OrvikHuevane writes a colour"]
        if not speech.wait("the About window", ".*".join(parts), mark):
            failures.append("About window: %r" % speech.since(mark))
        s.key("Escape")
        proc.kill()
        proc.wait()
    finally:
        print("Orca said:\n" + speech.text())
        if bus:
            bus.close()


if __name__ == "__main__":
    e2e_main("orca_e2e", test)
