#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Builds the Debian package with scripts/package.sh from two clones of the
commit at different paths and compares the two byte for byte, then lists it
and checks the list and its dependencies, runs lintian on it, extracts it
into a temporary root, validates the desktop entry and the AppStream metadata
it installs, checks its icons, and starts the packaged program under Xvfb
until its window maps. Outside a git checkout it builds the source tree once."""
import configparser
import glob
import os
import re
import shutil
import struct
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ET

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e"))
from e2elib import Session, report, wait_for  # noqa: E402

APP_ID = "org.orvik.OrvHuevane"
ICON_SIZES = (16, 32, 48, 64, 128, 256)
EXPECTED_FILES = sorted(
    ["usr/bin/orvhuevane",
     "usr/share/applications/%s.desktop" % APP_ID,
     "usr/share/metainfo/%s.metainfo.xml" % APP_ID,
     "usr/share/icons/hicolor/scalable/apps/%s.svg" % APP_ID,
     "usr/share/man/man1/orvhuevane.1.gz",
     "usr/share/doc/orvhuevane/copyright",
     "usr/share/doc/orvhuevane/changelog.gz"]
    + ["usr/share/icons/hicolor/%dx%d/apps/%s.png" % (s, s, APP_ID) for s in ICON_SIZES])


def sh(args, **kw):
    return subprocess.run(args, capture_output=True, text=True, timeout=kw.pop("timeout", 600), **kw)


def show(title, text):
    print("---- %s\n%s" % (title, text.rstrip() or "(nothing)"))


def png_size(path):
    with open(path, "rb") as f:
        head = f.read(26)
    if head[:8] != b"\x89PNG\r\n\x1a\n" or head[12:16] != b"IHDR":
        return None
    return struct.unpack(">II", head[16:24]) + (head[25],)


def check_package(deb, failures):
    info = sh(["dpkg-deb", "--info", deb]).stdout
    show("dpkg-deb --info", info)
    fields = dict(re.findall(r"^ (\S+): (.*)$", info, re.M))
    depends = [d.strip() for d in fields.get("Depends", "").split(",")]
    if not any(re.match(r"libqt6widgets6\b", d) for d in depends):
        failures.append("Depends not computed from the binary: %r" % fields.get("Depends"))
    # The layout is measured in Liberation Sans.
    if "fonts-liberation | fonts-liberation2" not in depends:
        failures.append("Depends lacks the fonts: %r" % fields.get("Depends"))
    if "qt6-wayland" not in fields.get("Recommends", ""):
        failures.append("qt6-wayland not recommended: %r" % fields.get("Recommends"))

    listing = sh(["dpkg-deb", "--contents", deb]).stdout
    show("dpkg-deb --contents", listing)
    files = sorted(line.split()[-1][2:] for line in listing.splitlines() if not line.startswith("d"))
    if files != EXPECTED_FILES:
        failures.append("package files differ: extra %s, missing %s"
                        % (sorted(set(files) - set(EXPECTED_FILES)), sorted(set(EXPECTED_FILES) - set(files))))
    print("---- package size: %d bytes" % os.path.getsize(deb))

    lint = sh(["lintian", "--pedantic", "--display-info", deb], timeout=900)
    show("lintian --pedantic --display-info", lint.stdout)
    errors = [line for line in lint.stdout.splitlines() if line.startswith("E:")]
    if errors or lint.returncode not in (0, 2):
        failures.append("lintian (exit %d): %s" % (lint.returncode, errors or lint.stderr[-2000:]))


def check_installed(root, failures):
    desktop = os.path.join(root, "usr/share/applications/%s.desktop" % APP_ID)
    r = sh(["desktop-file-validate", desktop])
    show("desktop-file-validate", r.stdout + r.stderr)
    if r.returncode != 0 or r.stdout.strip() or r.stderr.strip():
        failures.append("desktop-file-validate: %r" % (r.stdout + r.stderr))

    metainfo = os.path.join(root, "usr/share/metainfo/%s.metainfo.xml" % APP_ID)
    r = sh(["appstreamcli", "validate", "--no-net", "--pedantic", metainfo])
    show("appstreamcli validate --no-net --pedantic", r.stdout + r.stderr)
    bad = [line for line in (r.stdout + r.stderr).splitlines() if re.match(r"[EW]:", line)]
    if r.returncode != 0 or bad:
        failures.append("appstreamcli validate: exit %d, %s" % (r.returncode, bad))

    entry = configparser.ConfigParser(interpolation=None)
    entry.optionxform = str
    entry.read(desktop)
    entry = entry["Desktop Entry"]
    component = ET.parse(metainfo).getroot()
    if entry.get("Icon") != APP_ID or component.findtext("id") != APP_ID:
        failures.append("icon %r and metainfo id %r are not the application id"
                        % (entry.get("Icon"), component.findtext("id")))
    if component.findtext("launchable") != APP_ID + ".desktop":
        failures.append("launchable is %r" % component.findtext("launchable"))
    categories = [c.text for c in component.iter("category")]
    if categories != [c for c in entry.get("Categories", "").split(";") if c]:
        failures.append("metainfo categories %s differ from the desktop entry's %r"
                        % (categories, entry.get("Categories")))
    if entry.get("StartupNotify") != "true":
        failures.append("the desktop entry does not announce startup notification")
    if [r.get("version") for r in component.iter("release")][:1] != ["1.3"]:
        failures.append("the newest release is not 1.3")

    for s in ICON_SIZES:
        got = png_size(os.path.join(root, "usr/share/icons/hicolor/%dx%d/apps/%s.png" % (s, s, APP_ID)))
        if got != (s, s, 6):
            failures.append("the %d-pixel icon is %r, not an RGBA PNG of that size" % (s, got))
    svg = ET.parse(os.path.join(root, "usr/share/icons/hicolor/scalable/apps/%s.svg" % APP_ID)).getroot()
    if svg.tag != "{http://www.w3.org/2000/svg}svg" or not svg.get("viewBox"):
        failures.append("the scalable icon is no SVG with a view box")

    man = sh(["man", "--warnings", "-E", "UTF-8", "-l", os.path.join(root, "usr/share/man/man1/orvhuevane.1.gz")],
             env=dict(os.environ, MANWIDTH="80"))
    if man.stderr.strip() or "--version" not in man.stdout:
        failures.append("manual page: %r" % man.stderr[-2000:])
    return entry.get("StartupWMClass")


def check_runs(root, wm_class, failures):
    app = os.path.join(root, "usr/bin/orvhuevane")
    r = sh([app, "--version"], timeout=60)
    if r.returncode != 0 or not r.stdout.startswith("OrvHuevane "):
        failures.append("packaged --version: exit %d, %r" % (r.returncode, r.stdout + r.stderr))
    s = Session()
    try:
        # The launcher's startup notification ends with a message to the root
        # window once the window shows (StartupNotify=true relies on it).
        spy_log = os.path.join(s.tmp, "root-messages.txt")
        with open(spy_log, "w") as log:
            spy = subprocess.Popen(["xev", "-root", "-event", "property"], env=s.env, stdout=log,
                                   stderr=subprocess.DEVNULL)
        s.procs.append(spy)

        def spy_listens():
            sh(["xprop", "-root", "-f", "_HUEVANE_PROBE", "8s", "-set", "_HUEVANE_PROBE", "1"], env=s.env)
            return "_HUEVANE_PROBE" in open(spy_log).read()
        wait_for("the root window spy", spy_listens, 30)
        # Qt's own options are ignored: this one would keep the window off the display.
        proc = subprocess.Popen([app, "-platform", "offscreen"], env=dict(s.env, DESKTOP_STARTUP_ID="huevane_TIME1"),
                                stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
        s.procs.append(proc)
        wid, _, _ = s.wait_main_window(proc)
        print("---- the packaged program's window mapped: %s" % wid)
        try:
            wait_for("the startup notification's end",
                     lambda: "_NET_STARTUP_INFO_BEGIN" in open(spy_log).read(), 30)
        except AssertionError as e:
            failures.append(str(e))
        props = s.run_xdotool("getwindowpid", wid)
        xprop = sh(["xprop", "-id", wid, "WM_CLASS"], env=s.env, timeout=30).stdout
        classes = re.findall(r'"([^"]*)"', xprop)
        if wm_class not in classes[1:]:
            failures.append("window class %r does not match StartupWMClass %r" % (classes, wm_class))
        if props.stdout.strip() != str(proc.pid):
            failures.append("the window belongs to pid %r, not the packaged program" % props.stdout)
    finally:
        s.close()


def build_package(source, build):
    """scripts/package.sh of source into build; the package's path, or None."""
    env = {k: v for k, v in os.environ.items() if k != "SOURCE_DATE_EPOCH"}
    made = sh([os.path.join(source, "scripts/package.sh"), build], env=dict(env, HUEVANE_SKIP_SETUP="1"),
              timeout=3000)
    if made.returncode != 0:
        print(made.stdout[-5000:], made.stderr[-5000:])
        return None
    deb = made.stdout.strip().splitlines()[-1]
    return deb if glob.glob(os.path.join(build, "*.deb")) == [deb] else None


def compare_packages(debs, failures):
    """The packages of two clones are one file; if not, which members differ."""
    blobs = [open(d, "rb").read() for d in debs]
    if blobs[0] == blobs[1]:
        print("---- the two clones' packages are identical: %d bytes" % len(blobs[0]))
        return
    differing = []
    with tempfile.TemporaryDirectory(prefix="huevane-debs-") as tmp:
        roots = []
        for i, deb in enumerate(debs):
            root = os.path.join(tmp, str(i))
            sh(["dpkg-deb", "-R", deb, root]).check_returncode()
            roots.append(root)
        for d, _, fs in os.walk(roots[0]):
            for f in fs:
                a = os.path.join(d, f)
                b = os.path.join(roots[1], os.path.relpath(a, roots[0]))
                if not os.path.exists(b) or open(a, "rb").read() != open(b, "rb").read():
                    differing.append(os.path.relpath(a, roots[0]))
    failures.append("the packages of two clones differ (%d and %d bytes); files that differ: %s"
                    % (len(blobs[0]), len(blobs[1]), differing or "none, only time stamps or order"))


def main():
    source, build = sys.argv[1], sys.argv[2]
    failures = []
    commit = sh(["git", "-C", source, "rev-parse", "HEAD"]).stdout.strip()
    shutil.rmtree(build, ignore_errors=True)
    os.makedirs(build)
    if commit:
        # Two clones at paths of different lengths, each built inside itself.
        debs = []
        for name in ("a", "second-clone"):
            clone = os.path.join(build, name)
            sh(["git", "clone", "--quiet", "--no-checkout", source, clone]).check_returncode()
            sh(["git", "-C", clone, "checkout", "--quiet", commit]).check_returncode()
            deb = build_package(clone, os.path.join(clone, "build-package"))
            if not deb:
                return report("package_test", ["scripts/package.sh failed in a clone of %s" % commit])
            debs.append(deb)
        compare_packages(debs, failures)
        deb = debs[0]
        if sh(["git", "-C", source, "status", "--porcelain", "--untracked-files=no"]).stdout.strip():
            print("---- NOTE: built from commit %s; the working tree's changes are not in the package" % commit)
    else:
        deb = build_package(source, os.path.join(build, "build-package"))
        if not deb:
            return report("package_test", ["scripts/package.sh failed"])

    check_package(deb, failures)
    with tempfile.TemporaryDirectory(prefix="huevane-root-") as root:
        sh(["dpkg-deb", "-x", deb, root]).check_returncode()
        wm_class = check_installed(root, failures)
        check_runs(root, wm_class, failures)
    return report("package_test", failures)


if __name__ == "__main__":
    sys.exit(main())
