#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""The built program from the command line: --help and --version, the three
conversions with their results, refusals and usage errors, and a start
without any display or with one that does not answer. None of these opens a
display or leaves a file behind, and a failed write is reported as a
failure."""
import os
import resource
import socket
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e"))
from e2elib import report  # noqa: E402

USAGE_START = "Usage: orvhuevane [--help | --version]\n"


def files_under(root):
    return sorted(os.path.relpath(os.path.join(d, f), root) for d, _, fs in os.walk(root) for f in fs)


def state(red, green, blue, delphi, html, decimal):
    return "Red: %s\nGreen: %s\nBlue: %s\nDelphi: %s\nHTML: %s\nDecimal: %s\n" % (
        red, green, blue, delphi, html, decimal)


BLACK = state(0, 0, 0, "clBlack", "#000000", 0)
FACE = state(192, 192, 192, "clBtnFace", "#C0C0C0", 12632256)  # the classic scheme's button face
RED = state(255, 0, 0, "clRed", "#FF0000", 255)
FORM = state(255, 0, 250, "$00FA00FF", "#FF00FA", 16384255)

# Arguments, then the whole stdout of a conversion.
CONVERTED = [
    (["--html", "#00FF80"], state(0, 255, 128, "$0080FF00", "#00FF80", 8453888)),
    (["--html=#FF00FA"], FORM),
    (["--html", "#ff00fa"], FORM),  # written back in capitals
    (["--html", "#FFF"], state(255, 15, 0, "$00000FFF", "#FF0F00", 4095)),
    (["--html", "FF00FA"], state(240, 15, 10, "$000A0FF0", "#F00F0A", 659440)),  # pieces by position
    (["--html", ""], BLACK),
    (["--html=#"], BLACK),
    (["--html", "#00FF80 and more"], state(0, 255, 128, "$0080FF00", "#00FF80", 8453888)),
    (["--delphi", "clbtnface"], FACE),
    (["--delphi=CLBTNFACE"], FACE),
    (["--delphi", "255"], RED),
    (["--delphi", "$000000ff"], RED),
    (["--delphi", "-16777216"], state(192, 192, 192, "$FF000000", "#C0C0C0", 12632256)),  # system colour 0
    (["--decimal", "$FF"], RED),
    (["--decimal", "16777216"], state(0, 0, 0, "$01000000", "#000000", 16777216)),
    (["--decimal", "-1"], state(0, 0, 0, "$FFFFFFFF", "#000000", 0)),
    (["--decimal=-2147483633"], FACE),
    (["--decimal", "536870911"], state(255, 255, 255, "clNone", "#FFFFFF", 536870911)),
    # Other arguments are ignored.
    (["-platform", "offscreen", "--decimal", "255", "--", "--html", "x"], RED),
]

# Arguments, then the whole stderr of a refused text.
REFUSED = [
    (["--decimal", "12x"], "orvhuevane: '12x' is not a valid integer value.\n"),
    (["--html", "#GG0000"], "orvhuevane: '$000000GG' is not a valid integer value.\n"),  # the built text
    (["--delphi", "clRed "], "orvhuevane: 'clRed ' is not a valid integer value.\n"),
    (["--decimal="], "orvhuevane: '' is not a valid integer value.\n"),
    (["--decimal", "2147483648"], "orvhuevane: '2147483648' is not a valid integer value.\n"),
    # The text is taken as it is, options and markup included.
    (["--delphi", "--help"], "orvhuevane: '--help' is not a valid integer value.\n"),
    (["--delphi", "<b>x</b>"], "orvhuevane: '<b>x</b>' is not a valid integer value.\n"),
]

# Arguments of usage errors, each with the first line of stderr.
USAGE_ERRORS = [
    (["--html"], "orvhuevane: --html needs a text"),
    (["--decimal", "1", "--delphi"], "orvhuevane: --delphi needs a text"),
    (["--html", "#000000", "--decimal", "0"], "orvhuevane: --html and --decimal given; convert one text at a time"),
    (["--decimal=1", "--decimal=1"], "orvhuevane: --decimal and --decimal given; convert one text at a time"),
]


def no_core_files():
    resource.setrlimit(resource.RLIMIT_CORE, (0, 0))


def unanswered_display():
    """A display number no X server listens on."""
    for n in range(1999, 1900, -1):
        if os.path.exists("/tmp/.X11-unix/X%d" % n) or os.path.exists("/tmp/.X%d-lock" % n):
            continue
        s = socket.socket(socket.AF_UNIX)
        try:
            s.connect("\0/tmp/.X11-unix/X%d" % n)
        except OSError:
            return ":%d" % n
        finally:
            s.close()
    raise AssertionError("no free display number")


def main():
    app, version = sys.argv[1], sys.argv[2]
    failures = []
    with tempfile.TemporaryDirectory(prefix="huevane-cmdline-") as home:
        runtime = os.path.join(home, "runtime")
        env = {k: v for k, v in os.environ.items()
               if k not in ("DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "XDG_SESSION_TYPE")}
        env.update({"HOME": home, "XDG_CONFIG_HOME": os.path.join(home, "config"), "XDG_RUNTIME_DIR": runtime})
        os.mkdir(runtime, 0o700)
        dead = unanswered_display()

        def run(args, extra=None, **kw):
            return subprocess.run([app, *args], env=dict(env, **(extra or {})), capture_output=True, text=True,
                                  timeout=60, **kw)

        cases = [
            (["--version"], "OrvHuevane %s\n" % version),
            (["--help"], None),
            # The first of the two decides; other arguments are ignored.
            (["-platform", "offscreen", "--help", "--version"], None),
            (["--bogus", "--version", "--help"], "OrvHuevane %s\n" % version),
            (["--html", "#000000", "--help"], None),
        ]
        for args, want in cases:
            r = run(args)
            if r.returncode != 0:
                failures.append("%s: exit code %d, stderr %r" % (args, r.returncode, r.stderr[-2000:]))
            if want is not None and r.stdout != want:
                failures.append("%s printed %r, not %r" % (args, r.stdout, want))
            if want is None and not (r.stdout.startswith(USAGE_START)
                                     and "--version" in r.stdout.split("\n", 1)[1]
                                     and "--html TEXT" in r.stdout and "classic standard" in r.stdout
                                     and r.stdout.endswith("\n")):
                failures.append("%s printed no usage: %r" % (args, r.stdout))
            if r.stderr:
                failures.append("%s wrote to stderr: %r" % (args, r.stderr[-2000:]))

        # Conversions need no display: one that does not answer is never asked.
        for args, want in CONVERTED:
            r = run(args, {"DISPLAY": dead})
            if (r.returncode, r.stdout, r.stderr) != (0, want, ""):
                failures.append("%s: exit %d, stdout %r, stderr %r; wanted %r"
                                % (args, r.returncode, r.stdout, r.stderr[-2000:], want))
        for args, want in REFUSED:
            r = run(args, {"DISPLAY": dead})
            if (r.returncode, r.stdout, r.stderr) != (1, "", want):
                failures.append("%s: exit %d, stdout %r, stderr %r; wanted %r"
                                % (args, r.returncode, r.stdout, r.stderr[-2000:], want))
        for args, first in USAGE_ERRORS:
            r = run(args, {"DISPLAY": dead})
            if r.returncode != 2 or r.stdout or r.stderr.split("\n")[:2] != [first, USAGE_START.rstrip("\n")]:
                failures.append("%s: exit %d, stdout %r, stderr %r" % (args, r.returncode, r.stdout, r.stderr))

        # No display at all, one that does not answer, and a Wayland one that
        # does not: one line, exit 1, no core dump.
        no_display = [
            ({}, 'orvhuevane: cannot open a display: DISPLAY is not set and WAYLAND_DISPLAY is not set\n'),
            ({"DISPLAY": dead},
             'orvhuevane: cannot open a display: DISPLAY "%s" does not answer and WAYLAND_DISPLAY is not set\n'
             % dead),
            # Qt tries Wayland first where both are set.
            ({"DISPLAY": dead, "WAYLAND_DISPLAY": "huevane-none"},
             'orvhuevane: cannot open a display: WAYLAND_DISPLAY "huevane-none" does not answer and DISPLAY "%s" '
             'does not answer\n' % dead),
            ({"QT_QPA_PLATFORM": "wayland", "WAYLAND_DISPLAY": "huevane-none"},
             'orvhuevane: cannot open a display: WAYLAND_DISPLAY "huevane-none" does not answer and DISPLAY is '
             'not set\n'),
        ]
        for extra, want in no_display:
            # An abort (-6) would leave no core file here.
            r = run([], extra, cwd=home, preexec_fn=no_core_files)
            if (r.returncode, r.stdout, r.stderr) != (1, "", want):
                failures.append("start with %s: exit %d, stdout %r, stderr %r; wanted %r"
                                % (extra, r.returncode, r.stdout, r.stderr[-2000:], want))
        if files_under(home):
            failures.append("the runs left files behind: %s" % files_under(home))

        # A full disk: the text cannot be written, and the exit code says so.
        for args in (["--version"], ["--html", "#00FF80"]):
            with open("/dev/full", "w") as full:
                r = subprocess.run([app, *args], env=env, stdout=full, stderr=subprocess.PIPE, text=True,
                                   timeout=60)
            if r.returncode != 1 or "cannot write to standard output" not in r.stderr:
                failures.append("%s to a full disk: exit %d, stderr %r" % (args, r.returncode, r.stderr))
    return report("cmdline_test", failures)


if __name__ == "__main__":
    sys.exit(main())
