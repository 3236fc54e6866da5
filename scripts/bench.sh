#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds an optimised tree and runs every benchmark, each reporting its ratio to
# a baseline measured in the same run.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh --test
cmake --preset bench
cmake --build --preset bench
for b in build-bench/bin/bench_*; do
  [[ -x $b ]] || continue
  echo "== $(basename "$b")"
  "$b"
done
