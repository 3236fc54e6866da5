#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds the Debian package: an optimised tree with Debian's hardening flags
# in build-package/ (or the folder given), then `cpack -G DEB` there. Prints
# the package's path last. HUEVANE_SKIP_SETUP=1 skips the apt step.
# Every time stamp in the binary and the package is SOURCE_DATE_EPOCH, by
# default the commit's time, so one commit always gives the same package.
set -euo pipefail
cd "$(dirname "$0")/.."
src=$PWD
build=${1:-$src/build-package}
[[ -n ${HUEVANE_SKIP_SETUP:-} ]] || scripts/setup.sh --package

if [[ -z ${SOURCE_DATE_EPOCH:-} ]] && commit_time=$(git -C "$src" log -1 --format=%ct 2>/dev/null); then
  export SOURCE_DATE_EPOCH=$commit_time
fi
export DEB_BUILD_MAINT_OPTIONS=hardening=+all DEB_CXXFLAGS_MAINT_STRIP=-g
cmake --preset package -S "$src" -B "$build" \
      -DCMAKE_CXX_FLAGS="$(dpkg-buildflags --get CXXFLAGS) $(dpkg-buildflags --get CPPFLAGS)" \
      -DCMAKE_EXE_LINKER_FLAGS="$(dpkg-buildflags --get LDFLAGS)"
cmake --build "$build" -j2
cd "$build"
rm -f ./*.deb
cpack -G DEB >&2
ls "$PWD"/*.deb
