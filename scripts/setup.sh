#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Installs what OrvHuevane needs on Debian 12, with apt (as root, or through
# sudo). Safe to run again: only what is missing is installed.
#
#   setup.sh            building and running the program (the start command)
#   setup.sh --package  that, and building its Debian package
#   setup.sh --test     that, and the tests' and benchmarks' tools (the test command)
set -euo pipefail

# Building and running: compiler, Qt with its X11 and Wayland platforms, ALSA,
# and the fonts the windows fall back to.
PACKAGES=(
  cmake make g++ pkg-config
  qt6-base-dev qt6-base-dev-tools qt6-qpa-plugins qt6-wayland libgl-dev libxkbcommon-dev
  libasound2-dev libxcb1-dev
  fonts-liberation fonts-dejavu-core
)
# The Debian package: dependencies computed from the binary.
PACKAGE_TOOLS=(dpkg-dev file)
# Tests and benchmarks: clang with its sanitizers and libFuzzer, GoogleTest,
# Google Benchmark, a private X server driven like a user (with RandR monitors
# and real window managers), and the checkers the package must pass.
TEST_TOOLS=(
  clang libclang-rt-14-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xauth xdotool x11-utils imagemagick python3 xclip
  lintian desktop-file-utils appstream librsvg2-bin man-db
  dbus-daemon weston
  at-spi2-core dbus-bin python3-gi gir1.2-atspi-2.0
  pipewire wireplumber pipewire-alsa sway xdg-desktop-portal xdg-desktop-portal-wlr xdg-desktop-portal-gtk
  openbox xfwm4 x11-xserver-utils grim mutter kwin-wayland
  orca speech-dispatcher
)

case "${1:-}" in
  "") ;;
  --package) PACKAGES+=("${PACKAGE_TOOLS[@]}") ;;
  --test) PACKAGES+=("${PACKAGE_TOOLS[@]}" "${TEST_TOOLS[@]}") ;;
  *) echo "usage: $0 [--package | --test]" >&2; exit 2 ;;
esac

missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  SUDO=""
  if [[ $(id -u) -ne 0 ]]; then SUDO="sudo"; fi
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -q
  $SUDO apt-get install -y --no-install-recommends "${missing[@]}"
fi

# sway refuses to run as root: the Wayland tests start it as this user.
if [[ "${1:-}" == --test ]] && ! getent passwd huevane-test >/dev/null; then
  SUDO=""
  if [[ $(id -u) -ne 0 ]]; then SUDO="sudo"; fi
  $SUDO useradd --system --user-group --no-create-home --home-dir /nonexistent --shell /usr/sbin/nologin huevane-test
fi
