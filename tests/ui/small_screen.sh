#!/usr/bin/env bash
# The real program on a 1366 x 768 screen, too low for the window at its place: the window moves
# up until all of it shows, keeps its size, and a screenshot of the whole screen is kept.
# usage: small_screen.sh PROGRAM SCREENSHOT_FOLDER VERSION
set -euo pipefail
program=$1
shots=$2
version=${3//./\\.}
work=$(mktemp -d)
pids=()
source "$(dirname "$0")/xvfb.sh"

fail() { echo "FAIL: $*" >&2; exit 1; }

start_xvfb 1366x768
"$program" 2>"$work/program.log" &
pids+=($!)
window=$(wait_for_window 20 "^Quelvane - Vondrel - $version\$")
[[ -n $window ]] || fail "no window: $(cat "$work/program.log")"
sleep 0.5 # let the first paint finish
eval "$(xdotool getwindowgeometry --shell "$window")"
[[ "$X,$Y,$WIDTH,$HEIGHT" == "232,98,870,670" ]] || fail "window at $X,$Y size ${WIDTH}x$HEIGHT"
mkdir -p "$shots"
import -window root "$shots/screen-1366x768.png"
echo "on 1366 x 768 the window stands at $X,$Y, ${WIDTH}x$HEIGHT; screenshot in $shots/screen-1366x768.png"
