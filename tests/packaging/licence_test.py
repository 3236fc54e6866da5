#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Every source file of the tree says its licence in its first lines, and the
licence file beside them is MIT's."""
import os
import sys

TAG = "SPDX-License-Identifier: MIT"
SOURCE_EXTENSIONS = {".cpp", ".h", ".py", ".sh", ".cmake", ".supp", ".desktop", ".1"}
SOURCE_NAMES = {"CMakeLists.txt", "run"}
SKIPPED_DIRS = {".git", "__pycache__"}


def is_source(name):
    return name in SOURCE_NAMES or os.path.splitext(name)[1] in SOURCE_EXTENSIONS


def main(root):
    failures = []
    checked = 0
    for folder, dirs, files in os.walk(root):
        # Build trees sit in the source tree (build*/); they hold generated code.
        dirs[:] = [d for d in dirs if d not in SKIPPED_DIRS and not d.startswith("build")]
        for name in files:
            if not is_source(name):
                continue
            path = os.path.join(folder, name)
            with open(path, encoding="utf-8", errors="replace") as f:
                head = [f.readline() for _ in range(3)]
            checked += 1
            if not any(TAG in line for line in head):
                failures.append(os.path.relpath(path, root) + " has no licence line")
    if checked < 50:
        failures.append("only %d source files found under %s" % (checked, root))
    with open(os.path.join(root, "LICENSE"), encoding="utf-8") as f:
        if not f.read().startswith("MIT License"):
            failures.append("LICENSE is not the MIT licence")
    for f in failures:
        print("FAIL: " + f)
    print("licence_test: %s (%d source files)" % ("failed" if failures else "passed", checked))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
