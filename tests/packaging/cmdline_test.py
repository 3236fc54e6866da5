#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""--help and --version of the built program: their texts and exit codes,
no display needed, nothing written to the user's folders, and a failed write
reported as a failure."""
import os
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e"))
from e2elib import report  # noqa: E402


def files_under(root):
    return sorted(os.path.relpath(os.path.join(d, f), root) for d, _, fs in os.walk(root) for f in fs)


def main():
    app, version = sys.argv[1], sys.argv[2]
    failures = []
    with tempfile.TemporaryDirectory(prefix="huevane-cmdline-") as home:
        env = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM")}
        env.update({"HOME": home, "XDG_CONFIG_HOME": os.path.join(home, "config")})
        cases = [
            (["--version"], "OrvHuevane %s\n" % version),
            (["--help"], None),
            # The first of the two decides; other arguments are ignored.
            (["-platform", "offscreen", "--help", "--version"], None),
            (["--bogus", "--version", "--help"], "OrvHuevane %s\n" % version),
        ]
        for args, want in cases:
            r = subprocess.run([app, *args], env=env, capture_output=True, text=True, timeout=60)
            if r.returncode != 0:
                failures.append("%s: exit code %d, stderr %r" % (args, r.returncode, r.stderr[-2000:]))
            if want is not None and r.stdout != want:
                failures.append("%s printed %r, not %r" % (args, r.stdout, want))
            if want is None and not (r.stdout.startswith("Usage: orvhuevane [--help | --version]\n")
                                     and "--version" in r.stdout.split("\n", 1)[1] and r.stdout.endswith("\n")):
                failures.append("%s printed no usage: %r" % (args, r.stdout))
            if r.stderr:
                failures.append("%s wrote to stderr: %r" % (args, r.stderr[-2000:]))
        if files_under(home):
            failures.append("the options left files behind: %s" % files_under(home))

        # A full disk: the text cannot be written, and the exit code says so.
        with open("/dev/full", "w") as full:
            r = subprocess.run([app, "--version"], env=env, stdout=full, stderr=subprocess.PIPE, text=True,
                               timeout=60)
        if r.returncode == 0 or "cannot write to standard output" not in r.stderr:
            failures.append("--version to a full disk: exit %d, stderr %r" % (r.returncode, r.stderr))
    return report("cmdline_test", failures)


if __name__ == "__main__":
    sys.exit(main())
