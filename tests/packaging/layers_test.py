#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""The program's code is layered one way: the core includes only itself, the
settings store the core, the flat kit the core; the windows may include all
of them. And no unit (a header with its source) includes, directly or
through others, a unit that includes it back."""
import os
import re
import sys

LAYERS = ("core", "settings", "ui/flat", "ui")
# What each layer may include besides itself.
ALLOWED = {
    "core": set(),
    "settings": {"core"},
    "ui/flat": {"core"},
    "ui": {"core", "settings", "ui/flat"},
}
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)


def layer_of(path):
    for layer in LAYERS:
        if path.startswith(layer + "/"):
            return layer
    return None


def units(root):
    """Maps each unit ("ui/accessibility") to the units its files include."""
    edges = {}
    for layer in LAYERS:
        folder = os.path.join(root, layer)
        for name in os.listdir(folder):
            stem, ext = os.path.splitext(name)
            if ext not in (".h", ".cpp"):
                continue
            unit = layer + "/" + stem
            with open(os.path.join(folder, name), encoding="utf-8") as f:
                text = f.read()
            targets = edges.setdefault(unit, set())
            for included in INCLUDE.findall(text):
                # Either from the tree's root or beside the including file.
                for candidate in (included, layer + "/" + included):
                    if os.path.isfile(os.path.join(root, candidate)):
                        target = os.path.splitext(os.path.normpath(candidate))[0]
                        if target != unit:
                            targets.add(target)
                        break
    return edges


def cycles(edges):
    """Each unit that reaches itself, with the path that shows it."""
    found = []
    for start in sorted(edges):
        seen = set()
        stack = [(start, [start])]
        while stack:
            unit, path = stack.pop()
            for target in sorted(edges.get(unit, ())):
                if target == start:
                    found.append(" -> ".join(path + [start]))
                    stack.clear()
                    break
                if target not in seen:
                    seen.add(target)
                    stack.append((target, path + [target]))
    return found


def main(root):
    edges = units(root)
    failures = []
    for unit, targets in sorted(edges.items()):
        layer = layer_of(unit)
        for target in sorted(targets):
            other = layer_of(target)
            if other != layer and other not in ALLOWED[layer]:
                failures.append(f"{unit} includes {target}: {layer} may not include {other}")
    failures += [f"include cycle: {c}" for c in cycles(edges)]
    for failure in failures:
        print(failure)
    if len(edges) < 20:
        print(f"only {len(edges)} units found under {root}")
        return 1
    print(f"{len(edges)} units checked")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1] if len(sys.argv) > 1 else "."))
