# SPDX-License-Identifier: MIT
"""Runs a Qt test on the Wayland platform inside a private headless weston.
Usage: on_weston.py <test executable> [args...]. Exits 77 (skipped) where
weston or Qt's Wayland platform is missing."""
import os
import shutil
import subprocess
import sys
import tempfile
import time

SKIP = 77


def main():
    if not shutil.which("weston"):
        print("weston is not installed")
        return SKIP
    runtime = tempfile.mkdtemp(prefix="huevane-weston-")
    os.chmod(runtime, 0o700)
    env = dict(os.environ)
    env.update({"XDG_RUNTIME_DIR": runtime, "WAYLAND_DISPLAY": "wayland-huevane", "QT_QPA_PLATFORM": "wayland"})
    env.pop("DISPLAY", None)
    log = open(os.path.join(runtime, "weston.log"), "w")
    weston = subprocess.Popen(["weston", "--backend=headless-backend.so", "--socket=wayland-huevane",
                               "--idle-time=0", "--no-config"], env=env, stdout=log, stderr=log)
    try:
        socket = os.path.join(runtime, "wayland-huevane")
        end = time.monotonic() + 60
        while not os.path.exists(socket) and weston.poll() is None and time.monotonic() < end:
            time.sleep(0.1)
        if not os.path.exists(socket):
            log.close()
            print(open(os.path.join(runtime, "weston.log")).read())
            print("weston did not start")
            return 1
        test = subprocess.run(sys.argv[1:], env=env, capture_output=True, text=True,
                              timeout=500)
        sys.stdout.write(test.stdout + test.stderr)
        if "Could not find the Qt platform plugin \"wayland\"" in test.stderr:
            return SKIP
        return test.returncode
    finally:
        weston.terminate()
        try:
            weston.wait(30)
        except subprocess.TimeoutExpired:
            weston.kill()
        log.close()
        shutil.rmtree(runtime, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
