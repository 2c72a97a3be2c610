#!/usr/bin/env bash
# The Windows build's window under Wine, in an X server and a Wine prefix of the test's own:
# "Make" and "Copy to Clipboard" clicked where they stand, the Windows clipboard read by a small
# Windows program under the same Wine (CR LF as a Windows program pastes it), an error box met and
# dismissed, an objects list file with Cyrillic and German letters in its name picked in the open
# dialog and read, a path drawn with the mouse in the preview and placed, and then a plan of an
# area, a keep-out area and a second path drawn and placed with "Place all", its lines read from
# the Windows clipboard. Screenshots of the window, the error box, the drawn path and the plan are
# kept.
# usage: end_to_end.sh PROGRAM CLIPBOARD_READER SCREENSHOT_FOLDER VERSION
#        (WINEPREFIX names a prepared prefix, which is copied, never changed)
set -euo pipefail
program=$1 # the window's program, vondrel.exe
reader=$2
shots=$3
version=${4//./\\.}
work=$(mktemp -d)
pids=()
source "$(dirname "$0")/../ui/xvfb.sh"
fail() {
  echo "FAIL: $*" >&2
  [[ -n ${DISPLAY:-} ]] && import -window root "$shots/wine-failure.png" 2>/dev/null || true
  exit 1
}
mkdir -p "$shots"

wine=$(dpkg -L wine64 | grep -m1 '/wine64$')
wineserver=$(dpkg -L wine64 | grep -m1 '/wineserver64$')
cp -a "$WINEPREFIX" "$work/prefix"
export WINEPREFIX=$work/prefix
cleanup_wine() {
  "$wineserver" -k 2>/dev/null || true
  cleanup
}
trap cleanup_wine EXIT

start_xvfb
# The objects list, named in Cyrillic and German letters, alone in the folder the dialog opens.
folder=$work/lists
mkdir -p "$folder"
list_name='ёлки-Größe.qvl'
printf '2\r\nfir\r\nlarch\r\n' >"$folder/$list_name"

(cd "$folder" && exec "$wine" "$program") >"$work/program.log" 2>&1 &
pids+=($!)
window=$(wait_for_window 60 "^Quelvane - Vondrel - $version\$")
[[ -n $window ]] || fail "no window: $(cat "$work/program.log")"
sleep 2 # the first paint under Wine
eval "$(xdotool getwindowgeometry --shell "$window")"
echo "window at $X,$Y, ${WIDTH}x$HEIGHT"

click() { # a point in the window's client area
  xdotool mousemove --sync $((X + $1)) $((Y + $2)) click 1
  sleep 0.5
}
clipboard() { "$wine" "$reader" >"$work/clipboard" 2>/dev/null || true; }
# The clipboard read again until the command given holds, 30 tries at most; the checks after it
# tell what is missing.
clipboard_until() {
  for _ in $(seq 30); do
    clipboard
    "$@" && return 0
    sleep 0.3
  done
  return 0
}
lines_at_least() { (($(wc -l <"$work/clipboard") >= $1)); }

click $((16 + 600 + 37)) $((16 + 184 + 12)) # "Make", inside " Settings "
click $((168 + 80)) $((600 + 12))           # "Copy to Clipboard"
clipboard_until lines_at_least 101
lines=$(wc -l <"$work/clipboard")
returns=$(tr -cd '\r' <"$work/clipboard" | wc -c)
[[ $lines == 101 && $returns == 101 ]] || fail "$lines lines, $returns carriage returns on the clipboard"
[[ $(head -n 1 "$work/clipboard") == $'obj 3 0.00 0.00 0.01 0.00 0.0 0.0 0.0 \r' ]] ||
  fail "first line: $(head -n 1 "$work/clipboard" | od -c | head -n 3)"
[[ $(tail -n 1 "$work/clipboard") == $'obj 3 1000.00 10.00 0.01 0.00 0.0 0.0 0.0 \r' ]] ||
  fail "last line: $(tail -n 1 "$work/clipboard")"
import -window "$window" "$shots/wine-main.png"
echo "101 lines with CR LF on the Windows clipboard; screenshot in $shots/wine-main.png"

# An error box: a Dist From that is no number.
click $((16 + 72 + 60)) $((16 + 32 + 10))
xdotool key --clearmodifiers ctrl+a
xdotool type --delay 30 m
click $((16 + 600 + 37)) $((16 + 184 + 12)) # "Make"
box=
for _ in $(seq 40); do
  box=$(xdotool search --onlyvisible --name '^vondrel$' 2>/dev/null | grep -vx "$window" | head -n 1 || true)
  [[ -n $box ]] && break
  sleep 0.25
done
[[ -n $box ]] || fail "no error box"
sleep 1
import -window root "$shots/wine-error.png"
# With no window manager, keys go to the window under the pointer.
eval "$(xdotool getwindowgeometry --shell "$box" | sed 's/^/BOX_/')"
xdotool mousemove --sync $((BOX_X + BOX_WIDTH / 2)) $((BOX_Y + 20))
xdotool key Return
for _ in $(seq 40); do
  xdotool search --onlyvisible --name '^vondrel$' 2>/dev/null | grep -vxq "$window" || break
  sleep 0.25
done
if xdotool search --onlyvisible --name '^vondrel$' 2>/dev/null | grep -vxq "$window"; then
  fail "the error box stayed after Enter"
fi
echo "error box met and dismissed; screenshot in $shots/wine-error.png"
click $((16 + 72 + 60)) $((16 + 32 + 10))
xdotool key --clearmodifiers ctrl+a
xdotool type --delay 30 0

# "Make list from file": the dialog opens in the list's folder, where the list is the only file.
click $((16 + 416 + 128)) $((16 + 96 + 12))
dialog=
for _ in $(seq 40); do
  dialog=$(xdotool search --onlyvisible --name '.' 2>/dev/null | grep -vx "$window" | head -n 1 || true)
  [[ -n $dialog ]] && break
  sleep 0.25
done
[[ -n $dialog ]] || fail "no open dialog"
sleep 1.5
eval "$(xdotool getwindowgeometry --shell "$dialog" | sed 's/^/DIALOG_/')"
xdotool mousemove --sync $((DIALOG_X + 10)) $((DIALOG_Y + 10))
# The name cannot be typed: xdotool's stand-in keys for letters outside the keyboard reach Wine
# as other letters. So it is picked in the list as a user of the keyboard would: from the name
# field back to the list, Space on its first (only) file, Enter.
xdotool key shift+Tab space
sleep 0.7
import -window root "$shots/wine-open-dialog.png"
xdotool key Return
sleep 1.5
click $((16 + 712 + 37)) $((16 + 184 + 12)) # "Clear"
click $((16 + 600 + 37)) $((16 + 184 + 12)) # "Make"
click $((168 + 80)) $((600 + 12))           # "Copy to Clipboard"
clipboard_until grep -q $' \(fir\|larch\)\r$' "$work/clipboard"
names=$(sed -n 's/^obj 3 .* 0\.0 0\.0 0\.0 \(.*\)\r$/\1/p' "$work/clipboard" | sort -u | tr '\n' ' ')
[[ $names == "fir larch " ]] || fail "names after the list file: '$names'"
import -window "$window" "$shots/wine-list.png"
echo "the list file $list_name picked in the dialog and read: $names; screenshot in $shots/wine-list.png"

# A path of three points drawn with the mouse in the preview, the last a double click, and
# "Place": the result list gains objects of the list at even steps of the interval (10) along it.
click $((336 + 60)) $((600 + 12)) # "Preview"
preview=$(wait_for_window 30 '^Preview$')
[[ -n $preview ]] || fail "no preview window"
sleep 2
eval "$(xdotool getwindowgeometry --shell "$preview" | sed 's/^/PREVIEW_/')"
pclick() { # a point of the preview, clicked
  xdotool mousemove --sync $((PREVIEW_X + $1)) $((PREVIEW_Y + $2)) click "${@:3}" 1
  sleep 0.4
}
xdotool mousemove --sync $((PREVIEW_X + 400)) $((PREVIEW_Y + 300))
xdotool key ctrl+2 # "Path"
sleep 0.3
# The plot lies between the shapes list on the left and the panel on the right.
pclick 420 560
pclick 560 150
pclick 760 520 --repeat 2 --delay 80
sleep 1
import -window "$preview" "$shots/wine-preview-path.png"
# "Place" by its keys, which reach it wherever the focus is in the window.
xdotool key ctrl+Return
xdotool key ctrl+w
for _ in $(seq 40); do
  xdotool search --onlyvisible --name '^Preview$' >/dev/null 2>&1 || break
  sleep 0.25
done
click $((168 + 80)) $((600 + 12)) # "Copy to Clipboard"
clipboard_until lines_at_least 102
tail -n +102 "$work/clipboard" | tr -d '\r' >"$work/placed"
awk '
  $1 != "obj" || ($10 != "fir" && $10 != "larch") { print "not an object of the list: " $0; bad = 1 }
  NR > 1 {
    gap = sqrt(($3 - x) ^ 2 + ($4 - y) ^ 2)
    if (gap > 10.015) { print "a gap of " gap " before: " $0; bad = 1 }
    if (gap > 9.985) steps++ # the others round a corner of the path
  }
  { x = $3; y = $4 }
  END {
    if (NR < 30 || steps < NR - 3) { print NR " objects, " steps " at a step of 10"; bad = 1 }
    exit bad
  }' "$work/placed" >"$work/placed.check" ||
  fail "the placed lines: $(head -n 3 "$work/placed.check")"
echo "a path drawn in the preview and placed: $(wc -l <"$work/placed") objects at steps of 10; screenshot in $shots/wine-preview-path.png"

# The plan over the same view: an area around the path, a keep-out area inside it (which every
# shape keeps out of, the first path too) and a path across both, drawn by the tools' keys, and "Place all". Its lines come after those of "Place":
# the first shape's the same again, since the same plan gives the same lines, then the area's
# and the new path's.
placed=$(wc -l <"$work/placed")
cp "$work/clipboard" "$work/before-plan"
click $((336 + 60)) $((600 + 12)) # "Preview"
preview=$(wait_for_window 30 '^Preview')
[[ -n $preview ]] || fail "no preview window the second time"
sleep 1
eval "$(xdotool getwindowgeometry --shell "$preview" | sed 's/^/PREVIEW_/')"
shape() { # the key of a tool, then the points of a shape, the last one double clicked
  xdotool mousemove --sync $((PREVIEW_X + 600)) $((PREVIEW_Y + 300))
  xdotool key "$1"
  sleep 0.3
  shift
  while (($# > 2)); do
    pclick "$1" "$2"
    shift 2
  done
  pclick "$1" "$2" --repeat 2 --delay 80
}
shape ctrl+3 430 110 860 130 850 640 440 620 # "Area"
shape ctrl+5 760 200 830 195 835 330 770 335 # "Keep out", clear of the first path
shape ctrl+2 410 450 620 600 860 180         # "Path"
# Zoomed in on the keep-out area by two notches of the wheel, the footprints' circles show.
xdotool mousemove --sync $((PREVIEW_X + 797)) $((PREVIEW_Y + 265)) click 4 click 4
xdotool mousemove --sync $((PREVIEW_X + 340)) $((PREVIEW_Y + PREVIEW_HEIGHT - 20)) # no tooltip
sleep 2
import -window "$preview" "$shots/wine-plan.png"
xdotool key ctrl+shift+Return # "Place all"
xdotool key ctrl+w
for _ in $(seq 40); do
  xdotool search --onlyvisible --name '^Preview' >/dev/null 2>&1 || break
  sleep 0.25
done
before=$(wc -l <"$work/before-plan")
click $((168 + 80)) $((600 + 12)) # "Copy to Clipboard"
clipboard_until lines_at_least $((before + placed + 20))
tail -n +$((before + 1)) "$work/clipboard" >"$work/plan"
all=$(wc -l <"$work/plan")
head -n "$placed" "$work/plan" | tr -d '\r' | cmp -s - "$work/placed" ||
  fail "Place all did not begin with the path's lines as Place placed them"
((all > placed + 20)) || fail "Place all added $all lines, $placed of them the first path's"
names=$(sed -n 's/^obj 3 .* 0\.0 0\.0 0\.0 \(.*\)\r$/\1/p' "$work/plan" | sort -u | tr '\n' ' ')
[[ $names == "fir larch " && $(grep -c $'\r$' "$work/plan") == "$all" ]] ||
  fail "the lines of Place all: names '$names', $(grep -c $'\r$' "$work/plan") of $all ended by CR LF"
echo "Place all: $all lines on the Windows clipboard, the first $placed the path's as placed before; the plan in $shots/wine-plan.png"
