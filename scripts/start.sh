#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Sets up, builds and starts OrvHuevane.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF
cmake --build build -j2 --target orvhuevane
exec build/bin/orvhuevane "$@"
