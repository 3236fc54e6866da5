#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Sets up, builds and starts OrvHuevane.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
cmake --preset release
cmake --build --preset release
exec build/bin/orvhuevane "$@"
