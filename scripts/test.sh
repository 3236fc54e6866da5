#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Sets up, builds the whole tree with AddressSanitizer and UndefinedBehaviorSanitizer
# (clang, so the fuzz target builds too) and runs every test with ctest.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh --test
cmake -S . -B build-test -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_COMPILER=clang++ \
      -DHUEVANE_SANITIZE=ON -DBUILD_TESTING=ON -DHUEVANE_BENCH=ON
cmake --build build-test -j2
cd build-test
ctest --output-on-failure -j2 "$@"
