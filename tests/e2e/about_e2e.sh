#!/usr/bin/env bash
# Drives the real program under its own Xvfb: opens the About window from the
# main window, checks where it opens, its size and its look on a screenshot,
# closes it with Esc and checks it is gone.
# Usage: about_e2e.sh <path to orvhuevane>
set -euo pipefail

app=${1:?usage: about_e2e.sh <orvhuevane>}
for tool in Xvfb xdotool import convert; do
  command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed"; exit 77; }
done

tmp=$(mktemp -d)
xvfb_pid=""
app_pid=""
cleanup() {
  local rc=$?
  set +e
  [[ -n $app_pid ]] && kill "$app_pid" 2>/dev/null && wait "$app_pid" 2>/dev/null
  [[ -n $xvfb_pid ]] && kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null
  rm -rf "$tmp"
  exit "$rc"
}
trap cleanup EXIT

fail() {
  echo "FAIL: $*"
  [[ -f $tmp/app.log ]] && { echo "--- program output"; cat "$tmp/app.log"; }
  exit 1
}

# Polls a command for up to about ten seconds.
wait_for() {
  local i
  for ((i = 0; i < 100; i++)); do
    if "$@"; then return 0; fi
    sleep 0.1
  done
  return 1
}

# The colour of one screen pixel as "r,g,b".
pixel() {
  convert "$tmp/shot.png" -format \
    "%[fx:round(255*p{$1,$2}.r)],%[fx:round(255*p{$1,$2}.g)],%[fx:round(255*p{$1,$2}.b)]" info:
}

# Xvfb picks a free display itself and reports it.
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$tmp/display" 2>"$tmp/xvfb.log" &
xvfb_pid=$!
wait_for test -s "$tmp/display" || fail "Xvfb did not start"
export DISPLAY=":$(head -n1 "$tmp/display")"

mkdir -p "$tmp/home" "$tmp/config"
: >"$tmp/asound.conf"
HOME="$tmp/home" XDG_CONFIG_HOME="$tmp/config" ALSA_CONFIG_PATH="$tmp/asound.conf" \
  QT_QPA_PLATFORM=xcb "$app" >"$tmp/app.log" 2>&1 &
app_pid=$!

visible_window() { # <width> <height>: id of the program's visible window of that size
  local id X Y WIDTH HEIGHT SCREEN WINDOW
  for id in $(xdotool search --onlyvisible --pid "$app_pid" 2>/dev/null); do
    eval "$(xdotool getwindowgeometry --shell "$id")"
    if [[ $WIDTH == "$1" && $HEIGHT == "$2" ]]; then echo "$id"; return 0; fi
  done
  return 1
}
has_window() { visible_window "$@" >/dev/null; }

wait_for has_window 507 175 || fail "the main window did not appear"
main=$(visible_window 507 175)
eval "$(xdotool getwindowgeometry --shell "$main")"
# The About button: 75 x 25 at 416,144 in the main window.
xdotool mousemove $((X + 416 + 37)) $((Y + 144 + 12)) click 1

wait_for has_window 350 306 || fail "the About window did not appear"
about=$(visible_window 350 306)
eval "$(xdotool getwindowgeometry --shell "$about")"
[[ $X == $(((1024 - 350) / 2)) && $Y == $(((768 - 306) / 2)) ]] ||
  fail "the About window is at $X,$Y, not centred"
name=$(xdotool getwindowname "$about")
# Qt appends the application's name to window titles on X11.
[[ $name == "About" || $name == "About — "* ]] || fail "the About window's title is \"$name\""

title_drawn() {
  import -window root "$tmp/shot.png" && [[ $(pixel $((X + 20)) $((Y + 9))) == "0,0,0" ]]
}
wait_for title_drawn || fail "no black title bar at the About window's top"
declare -A expect=(
  ["$((X + 20)),$((Y + 9))"]="0,0,0"             # title bar
  ["$X,$((Y + 150))"]="0,0,0"                    # left frame
  ["$((X + 349)),$((Y + 150))"]="0,0,0"          # right frame
  ["$((X + 175)),$((Y + 305))"]="0,0,0"          # bottom frame
  ["$((X + 3)),$((Y + 150))"]="215,215,200"      # window colour
  ["$((X + 200)),$((Y + 152))"]="128,128,128"    # separator, grey row
  ["$((X + 200)),$((Y + 153))"]="255,255,255"    # separator, white row
  ["$((X + 8)),$((Y + 79))"]="215,215,200"       # picture's transparent corner
)
for at in "${!expect[@]}"; do
  got=$(pixel "${at%,*}" "${at#*,}")
  [[ $got == "${expect[$at]}" ]] || fail "pixel $at is $got, expected ${expect[$at]}"
done

# Esc with the pointer and the keyboard focus on the About window.
xdotool mousemove $((X + 30)) $((Y + 150))
xdotool windowfocus "$about" 2>/dev/null || true
xdotool key Escape
no_about() { ! has_window 350 306; }
wait_for no_about || fail "the About window is still open after Esc"
kill -0 "$app_pid" 2>/dev/null || fail "the program ended with the About window"
has_window 507 175 || fail "the main window is gone"
echo "PASS: About opened centred at $X,$Y, 350x306, drawn as expected, closed by Esc"
