#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Reads the real program the way a screen reader does: a private session bus
with its own accessibility bus, the program under its own Xvfb, and the
AT-SPI tree read and pressed from this process. Prints the tree it found."""
import os
import sys
import warnings

# The AT-SPI bindings belong to the system's python; re-run under it when the
# python on PATH lacks them.
try:
    import gi
except ImportError:
    if os.path.exists("/usr/bin/python3") and sys.executable != "/usr/bin/python3":
        os.execv("/usr/bin/python3", ["/usr/bin/python3"] + sys.argv)
    raise

from e2elib import AccessibilityBus, e2e_main, wait_for


def test(s, app, failures):
    bus = AccessibilityBus(s.env)
    try:
        opened_lines = s.record_opener()
        for name in ("DISPLAY", "DBUS_SESSION_BUS_ADDRESS"):
            os.environ[name] = s.env[name]
        os.environ.pop("AT_SPI_BUS_ADDRESS", None)

        # Debian 12's bindings mark the per-interface getters as deprecated.
        warnings.filterwarnings("ignore", category=DeprecationWarning)
        gi.require_version("Atspi", "2.0")
        from gi.repository import Atspi, GLib

        proc = s.start(app)
        s.wait_main_window(proc)

        def application():
            desktop = Atspi.get_desktop(0)
            for i in range(desktop.get_child_count()):
                child = desktop.get_child_at_index(i)
                if child is not None and (child.get_name() or "").lower() == "orvhuevane":
                    return child
            return None

        root = wait_for("the program on the accessibility bus", application, timeout=60)

        def nodes(node, depth=0):
            yield node, depth
            for i in range(node.get_child_count()):
                child = node.get_child_at_index(i)
                if child is not None:
                    yield from nodes(child, depth + 1)

        def actions(node):
            act = node.get_action_iface()
            return [act.get_action_name(i) for i in range(act.get_n_actions())] if act else []

        def relations(node):
            out = []
            for rel in node.get_relation_set() or []:
                kind = rel.get_relation_type().value_nick
                out += ["%s %r" % (kind, rel.get_target(i).get_name()) for i in range(rel.get_n_targets())]
            return out

        def describe(node, depth):
            line = "%s[%s] %r" % ("  " * depth, node.get_role_name(), node.get_name())
            if node.get_description():
                line += " desc=%r" % node.get_description()
            if actions(node):
                line += " actions=%s" % actions(node)
            if relations(node):
                line += " " + ", ".join(relations(node))
            return line

        def find(role, name=None, within=None):
            for node, _ in nodes(within or root):
                if node.get_role_name() == role and (name is None or node.get_name() == name):
                    return node
            return None

        def press(node):
            act = node.get_action_iface()
            names = actions(node)
            if "Press" not in names:
                raise AssertionError("%r has no Press action: %s" % (node.get_name(), names))
            act.do_action(names.index("Press"))

        print("\n".join(describe(n, d) for n, d in nodes(root)))

        main = find("frame", "OrvikHuevane")
        if main is None:
            failures.append("no frame named OrvikHuevane")
        panel = find("push button", "Colour panel")
        if panel is None or "#FF00FA, red 255, green 0, blue 250" not in panel.get_description():
            failures.append("colour panel: %s" % (describe(panel, 0) if panel else "missing"))
        names = ["Convert RGB to Delphi, HTML and Decimal", "Convert Delphi to RGB", "Convert HTML to RGB",
                 "Convert Decimal to RGB"]
        for name in names:
            button = find("push button", name)
            if button is None or "Press" not in actions(button):
                failures.append("no pressable button %r" % name)
        for caption, value in (("Red:", "255"), ("Green:", "0"), ("Blue:", "250")):
            label = find("label", caption)
            if label is None or "label-for %r" % value not in relations(label):
                failures.append("%s does not label %s: %s" % (caption, value, describe(label, 0) if label else "-"))
            target = find("label", value)
            if target is None or "labelled-by %r" % caption not in relations(target):
                failures.append("%s is not labelled by %s" % (value, caption))
        for node, _ in nodes(root):
            if "swatch" in (node.get_name() or "") and "#" not in node.get_name():
                failures.append("swatch without its colour: %r" % node.get_name())

        # A reader speaks a notification as it starts showing.
        notified = []

        def on_showing(event):
            if event.detail1 and event.source is not None and event.source.get_role_name() == "notification":
                notified.append(event.source.get_name())
        listener = Atspi.EventListener.new(on_showing)
        listener.register("object:state-changed:showing")

        def pumped(probe):
            def run():
                context = GLib.MainContext.default()
                while context.iteration(False):
                    pass
                return probe()
            return run

        # Pressing "<<<" beside the HTML field converts it; the panel's
        # description follows, and the result is announced.
        html = find("text", "HTML")
        html.get_editable_text_iface().set_text_contents("#00FF80")
        press(find("push button", "Convert HTML to RGB"))
        want = "#00FF80, red 0, green 255, blue 128"
        try:
            wait_for("the new colour in the panel's description", lambda: want in panel.get_description(), 30)
        except AssertionError:
            failures.append("panel description after conversion: %r" % panel.get_description())
        want = "Red 0, green 255, blue 128. Delphi $0080FF00, HTML #00FF80, Decimal 8453888"
        try:
            wait_for("the result's notification", pumped(lambda: want in notified), 30)
        except AssertionError:
            failures.append("notifications after conversion: %r" % notified)

        # Each field's text attributes are one run over its whole value.
        for name, value in (("Delphi", "$0080FF00"), ("HTML", "#00FF80"), ("Decimal", "8453888")):
            text = find("text", name).get_text_iface()
            runs = {text.get_attribute_run(offset, False)[1:] for offset in range(len(value))}
            attributes = text.get_attribute_run(0, False)[0]
            if text.get_text(0, -1) != value or runs != {(0, len(value))} or "family-name" not in attributes:
                failures.append("%s field: %r, runs %r, attributes %r"
                                % (name, text.get_text(0, -1), sorted(runs), attributes))

        # Pressing the panel opens Qt's colour dialog.
        press(panel)
        try:
            dialog = wait_for("the colour dialog", lambda: find("dialog", "Select Color"), 30)
            print(describe(dialog, 0))
            s.key("Escape")
            wait_for("the colour dialog to close", lambda: find("dialog", "Select Color") is None, 30)
        except AssertionError as e:
            failures.append(str(e))

        # A text that cannot be read: the error box is read out.
        decimal = find("text", "Decimal")
        decimal.get_editable_text_iface().set_text_contents("12x")
        press(find("push button", "Convert Decimal to RGB"))
        try:
            box = wait_for("the error box", lambda: find("alert"), 30)
            texts = [n.get_name() for n, _ in nodes(box)]
            print("\n".join(describe(n, d) for n, d in nodes(box)))
            if not any("'12x' is not a valid integer value." in (t or "") for t in texts):
                failures.append("error box texts: %r" % texts)
            s.key("Return")
            wait_for("the error box to close", lambda: find("alert") is None, 30)
        except AssertionError as e:
            failures.append(str(e))

        # The About window is a dialog; its mail label a link that opens the address.
        press(find("push button", "About"))
        try:
            about = wait_for("the About dialog", lambda: find("dialog", "About"), 30)
            print("\n".join(describe(n, d) for n, d in nodes(about)))
            link = find("link", None, about)
            if link is None:
                failures.append("no link in the About window")
            else:
                press(link)
                opened = "\n".join(wait_for("the mail link to open", opened_lines, 30))
                if not opened.startswith("mailto:") or "orvik@example.com" not in opened \
                        or "subject=OrvikHuevane" not in opened:
                    failures.append("opened %r" % opened)
        except AssertionError as e:
            failures.append(str(e))
        proc.kill()
        proc.wait()
    finally:
        bus.close()


if __name__ == "__main__":
    e2e_main("atspi_e2e", test)
