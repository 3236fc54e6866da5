#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""The real program ends whenever its main window goes, under its own Xvfb:
another client destroying the main window (xdotool windowclose) ends it as a
close request does, saving the typed text; destroying the About window only
closes that window; SIGTERM or SIGHUP while the box of a failed start-up
restore is up ends the program."""
import os
import shutil
import signal

from e2elib import ABOUT_BUTTON, ABOUT_H, ABOUT_W, HTML_FIELD, e2e_main, ended, run, wait_for


def test(s, app, failures):
    conf = s.settings_file
    proc = s.start(app)
    wid, left, top = s.wait_main_window(proc)
    s.type_into(left + HTML_FIELD[0], top + HTML_FIELD[1], "#123456")

    # The About window destroyed from outside: it closes, the program goes on.
    s.click(left + ABOUT_BUTTON[0], top + ABOUT_BUTTON[1])
    about = wait_for("the About window", lambda: s.find_window("About", ABOUT_W, ABOUT_H), timeout=30)
    s.run_xdotool("windowclose", about[0])
    try:
        wait_for("the About window to go", lambda: not s.find_window("About", ABOUT_W, ABOUT_H), timeout=20)
    except AssertionError as e:
        failures.append(str(e))
    if proc.poll() is not None:
        failures.append("destroying the About window ended the program")

    # The main window destroyed from outside: the run ends and saves.
    s.run_xdotool("windowclose", wid)
    ended(proc, "after the main window was destroyed", failures)
    with open(conf, encoding="utf-8") as f:
        saved = f.read().splitlines()
    if "edHtml_Text=#123456" not in saved:
        failures.append("not saved at the outside destroy: %r" % saved)

    # A settings file that cannot be read: the restore's box shows
    # before the window. A termination signal there ends the run.
    os.remove(conf)
    os.mkdir(conf)
    for sig in (signal.SIGTERM, signal.SIGHUP):
        proc = s.start(app)
        wait_for("the start-up error box", lambda: run(
            ["xdotool", "search", "--onlyvisible", "--name", "^OrvHuevane$"], s.env).stdout.split(),
            timeout=60)
        proc.send_signal(sig)
        ended(proc, "%s at the start-up box" % sig.name, failures)
        if proc.poll() is None:
            proc.kill()
            proc.wait()
    shutil.rmtree(conf, ignore_errors=True)


if __name__ == "__main__":
    e2e_main("lifetime_e2e", test)
