#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Sets up, builds the whole tree with AddressSanitizer and UndefinedBehaviorSanitizer
# (clang, so the fuzz target builds too) and runs every test with ctest. Before
# that, GCC builds the same tree with every warning an error, so neither
# compiler's warnings creep in.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh --test
cmake --preset gcc-werror
cmake --build --preset gcc-werror
cmake --preset sanitize
cmake --build --preset sanitize
cd build-test
ctest --output-on-failure -j2 "$@"
