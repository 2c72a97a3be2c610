#!/usr/bin/env bash
# The real program in a real X server: click "Make" and "Copy to Clipboard" where they stand on
# the screen, read the clipboard as another program would, read the result list through the
# accessibility bus as a screen reader would, and keep screenshots of the window, of the result
# box's context menu and of a wrapped list scrolled to its end. Then a row of three names with
# displacement, and a screenshot of its preview; in the preview a background scene, a path drawn
# with the mouse and placed, read back through the accessibility bus, and an area with a hole; then
# a plan of four shapes with a keep-out area and a footprint typed in the names panel, placed with
# "Place all", checked for room through the accessibility bus, saved, and given to `vondrel plan`.
# usage: end_to_end.sh PROGRAM SCREENSHOT_FOLDER VERSION
set -euo pipefail
# A session bus of our own, so that the accessibility bus below is ours too.
if [[ -z ${VONDREL_OWN_BUS:-} ]]; then
  exec env VONDREL_OWN_BUS=1 dbus-run-session -- "$0" "$@"
fi
program=$1
shots=$2
version=${3//./\\.}
work=$(mktemp -d)
pids=()
source "$(dirname "$0")/xvfb.sh"
# The checks through the accessibility bus share their walk of its tree.
export PYTHONPATH="$(cd "$(dirname "$0")" && pwd)${PYTHONPATH:+:$PYTHONPATH}"

fail() {
  echo "FAIL: $*" >&2
  [[ -n ${DISPLAY:-} ]] && mkdir -p "$shots" && import -window root "$shots/failure.png" 2>/dev/null || true
  exit 1
}

start_xvfb

/usr/libexec/at-spi-bus-launcher --launch-immediately 2>"$work/atspi.log" &
pids+=($!)
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 QT_ACCESSIBILITY=1 NO_AT_BRIDGE=0

"$program" 2>"$work/program.log" &
pids+=($!)
window=$(wait_for_window 20 "^Quelvane - Vondrel - $version\$")
[[ -n $window ]] || fail "no window"
sleep 0.5 # let the first paint finish
eval "$(xdotool getwindowgeometry --shell "$window")"
[[ "$X,$Y,$WIDTH,$HEIGHT" == "232,187,870,670" ]] || fail "window at $X,$Y size ${WIDTH}x$HEIGHT"
icons=$(xprop -id "$window" -len 1000000 _NET_WM_ICON | grep -o 'Icon ([0-9]* x [0-9]*)' | tr '\n' ' ')
[[ $icons == "Icon (48 x 48) Icon (256 x 256) " ]] || fail "window icons: ${icons:-none}"

click() { # a point in the window's client area
  xdotool mousemove --sync $((X + $1)) $((Y + $2)) click 1
  sleep 0.3
}
click $((16 + 600 + 37)) $((16 + 184 + 12)) # "Make", inside " Settings "
click $((168 + 80)) $((600 + 12))           # "Copy to Clipboard"

# The clicks are handled in the program's own time: wait for the copy to arrive.
for _ in $(seq 50); do
  timeout 5 xclip -o -selection clipboard >"$work/clipboard" 2>/dev/null || true
  [[ $(wc -l <"$work/clipboard") -ge 101 ]] && break
  sleep 0.2
done
lines=$(wc -l <"$work/clipboard")
returns=$(tr -cd '\r' <"$work/clipboard" | wc -c)
[[ $lines == 101 && $returns == 101 ]] || fail "$lines lines, $returns carriage returns"
[[ $(tail -c 2 "$work/clipboard" | od -An -tx1 | tr -d ' ') == 0d0a ]] || fail "no CR LF at the end"
[[ $(head -n 1 "$work/clipboard") == $'obj 3 0.00 0.00 0.01 0.00 0.0 0.0 0.0 \r' ]] ||
  fail "first line: $(head -n 1 "$work/clipboard" | od -c | head -n 3)"
[[ $(tail -n 1 "$work/clipboard") == $'obj 3 1000.00 10.00 0.01 0.00 0.0 0.0 0.0 \r' ]] ||
  fail "last line: $(tail -n 1 "$work/clipboard")"

mkdir -p "$shots"
import -window "$window" "$shots/main.png"
echo "101 lines with CR LF on the clipboard; screenshot in $shots/main.png"

# The result list as assistive technology reads it (Debian's python3, where pyatspi is).
/usr/bin/python3 - "$work/clipboard" <<'PY' || fail "the result list is not readable through AT-SPI"
import sys
from vondrel_atspi import named

memo = named("Result", "text")
text = memo.queryText().getText(0, -1)
expected = open(sys.argv[1], encoding="utf-8", newline="").read()
if text != expected:
    sys.exit("AT-SPI text differs: %d characters, %d expected; starts %r"
             % (len(text), len(expected), text[:60]))
print("AT-SPI reads the 101 lines of Result, %d characters" % len(text))
PY

# A screen reader asks for the word, sentence and line at the caret after each typed key. Typed at
# the end of the result box and of Dist From, each question is answered within a second and the
# window goes on answering.
click $((16 + 8 + 200)) $((256 + 16 + 150)) # the result box
xdotool key ctrl+End
xdotool type --delay 20 "pine oak"
click $((16 + 72 + 60)) $((16 + 32 + 10)) # Dist From
xdotool key --clearmodifiers ctrl+a
xdotool type --delay 20 "0.0"
sleep 0.3
timeout 60 /usr/bin/python3 - <<'PY' || fail "the text at the caret is not answered through AT-SPI"
import sys, time
import pyatspi
from vondrel_atspi import named

asked = [("word", pyatspi.TEXT_BOUNDARY_WORD_START), ("sentence", pyatspi.TEXT_BOUNDARY_SENTENCE_START),
         ("line", pyatspi.TEXT_BOUNDARY_LINE_START)]
expected = {"Result": ["oak", "pine oak", "pine oak"], "Dist From": ["0", "0.0", "0.0"]}
for name, pieces in expected.items():
    text = named(name, "text").queryText()
    end = text.characterCount
    if text.caretOffset != end:
        sys.exit("%s: the caret is at %d, the end at %d" % (name, text.caretOffset, end))
    for (kind, boundary), piece in zip(asked, pieces):
        started = time.monotonic()
        answer = text.getTextAtOffset(end, boundary)
        took = time.monotonic() - started
        if took > 1.0:
            sys.exit("%s: the %s at the end took %.1f s" % (name, kind, took))
        if (answer[0], answer[2]) != (piece, end) or answer[1] != end - len(piece):
            sys.exit("%s: the %s at the end is %r" % (name, kind, answer))
        print("%s: the %s at the end, %r, in %.3f s" % (name, kind, answer[0], took))
# Still answering: the loop that Qt's own search spins in would hold every later question.
started = time.monotonic()
value = named("Dist From", "text").queryText().getText(0, -1)
if value != "0.0" or time.monotonic() - started > 1.0:
    sys.exit("the window does not answer afterwards: %r" % value)
print("the window answers afterwards")
PY

# The context menu of the result box, screenshot taken while it is open.
memo_x=$((16 + 8 + 200)) memo_y=$((256 + 16 + 150))
xdotool mousemove --sync $((X + memo_x)) $((Y + memo_y)) click 3
sleep 0.7
menu=$(xdotool search --onlyvisible --class vondrel 2>/dev/null | grep -vx "$window" | tail -n 1 || true)
[[ -n $menu ]] || fail "no context menu"
import -window root -crop 420x360+$((X + memo_x - 60))+$((Y + memo_y - 60)) "$shots/context-menu.png"
xdotool key Escape
sleep 0.3
echo "context menu screenshot in $shots/context-menu.png"

# A list whose lines wrap, scrolled to its end with Ctrl+End.
field() { # click a field, replace its text
  click "$1" "$2"
  xdotool key ctrl+a
  xdotool type --delay 2 "$3"
}
field $((16 + 416 + 60)) $((16 + 32 + 10)) "$(printf 'w%.0s' $(seq 225))" # Edit5, base name
field $((16 + 552 + 40)) $((16 + 32 + 10)) 1                              # SpinEdit1, Count
click $((16 + 680 + 60)) $((16 + 56 + 12))                                # "Make list"
click $((16 + 712 + 37)) $((16 + 184 + 12))                               # "Clear"
click $((16 + 600 + 37)) $((16 + 184 + 12))                               # "Make"
click $memo_x $memo_y
xdotool key ctrl+End
sleep 1.5
import -window "$window" "$shots/wrapped-end.png"
echo "wrapped list scrolled to its end in $shots/wrapped-end.png"

type_into() { # a field's place in the client area, and the text that replaces its own
  click "$1" "$2"
  xdotool key --clearmodifiers ctrl+a
  xdotool type --delay 20 "$3"
  sleep 0.2
}
click $((16 + 712 + 37)) $((16 + 184 + 12))        # "Clear"
type_into $((16 + 416 + 60)) $((16 + 32 + 10)) pine # "Object name"
type_into $((16 + 552 + 40)) $((16 + 32 + 11)) 3    # "Count"
click $((16 + 680 + 60)) $((16 + 56 + 12))          # "Make list"
click $((16 + 416 + 8)) $((16 + 152 + 8))           # "Displace"
click $((16 + 600 + 37)) $((16 + 184 + 12))         # "Make"
click $((168 + 80)) $((600 + 12))                   # "Copy to Clipboard"
for _ in $(seq 50); do
  timeout 5 xclip -o -selection clipboard >"$work/clipboard" 2>/dev/null || true
  [[ $(grep -c ' pine[012]'$'\r''$' "$work/clipboard") -ge 101 ]] && break
  sleep 0.2
done
names=$(sed -n 's/^obj 3 .* 0\.0 0\.0 0\.0 \(pine[0-9]\)\r$/\1/p' "$work/clipboard" | sort -u | tr '\n' ' ')
[[ $(wc -l <"$work/clipboard") == 101 && $names == "pine0 pine1 pine2 " ]] ||
  fail "after Make with three names: $(wc -l <"$work/clipboard") lines, names: $names"

click $((336 + 60)) $((600 + 12)) # "Preview"
preview=$(wait_for_window 20 '^Preview$')
[[ -n $preview ]] || fail "no preview window"
sleep 0.5 # its first paint
import -window "$preview" "$shots/preview.png"
echo "101 lines of pine0 to pine2 with displacement; preview in $shots/preview.png"

# Drawing in the preview with the mouse: a background scene, then a path of three points clicked
# into the plot, the last a double click; "Place", and the result list read through the
# accessibility bus must hold new lines along the path, whose points the "Points" table gives.
atspi() { timeout 60 /usr/bin/python3 -m vondrel_atspi "$@"; }
printf 'obj 3 %s.00 %s.00 0.01 0.00 0.0 0.0 0.0 house\r\n' 150 -150 300 250 450 -60 600 200 \
  750 -250 900 120 200 300 820 -20 380 -280 650 -120 >"$work/scene.txt"
printf 'a light\r\n' >>"$work/scene.txt"
read -r bx by _ < <(atspi extents "Background…") || fail "no Background… button"
xdotool mousemove --sync $((bx + 5)) $((by + 5)) click 1
dialog=$(wait_for_window 20 '^Background$')
[[ -n $dialog ]] || fail "no file dialog for the background"
sleep 0.5
xdotool type --delay 5 "$work/scene.txt"
xdotool key Return
sleep 0.8
xdotool windowfocus --sync "$preview" 2>/dev/null || true
# The status line under the plot wraps the pointer's place onto a line of its own, so the panel
# beside the plot moves when the pointer leaves it: a button is found where it stands once the
# pointer is away from the plot, and its place read twice the same.
press() { # a button of the preview, clicked
  local x y w h at previous=
  xdotool mousemove --sync 1279 1023
  for _ in $(seq 20); do
    sleep 0.15
    read -r x y w h < <(atspi extents "$1") || fail "no button $1"
    at="$x $y $w $h"
    [[ $at == "$previous" ]] && break
    previous=$at
  done
  xdotool mousemove --sync $((x + w / 2)) $((y + h / 2)) click 1
  sleep 0.2
}
tool() { # a tool of the preview's tool bar, clicked
  local x y
  read -r x y _ < <(atspi extents "$1") || fail "no tool $1"
  xdotool mousemove --sync $((x + 5)) $((y + 5)) click 1
  sleep 0.2
}
tool Path
# The plot, where the points go: the drawing less the room of the axes' labels.
read -r PX PY PWIDTH PHEIGHT < <(atspi extents "Drawing of the result list") || fail "no drawing"
PX=$((PX + 72)) PY=$((PY + 10)) PWIDTH=$((PWIDTH - 86)) PHEIGHT=$((PHEIGHT - 34))
pclick() { # a point of the plot, clicked
  xdotool mousemove --sync $((PX + $1)) $((PY + $2)) click 1
  sleep 0.3
}
pclick $((PWIDTH * 15 / 100)) $((PHEIGHT * 65 / 100))
pclick $((PWIDTH * 35 / 100)) $((PHEIGHT * 25 / 100))
xdotool mousemove --sync $((PX + PWIDTH * 55 / 100)) $((PY + PHEIGHT * 60 / 100)) click --repeat 2 --delay 80 1
xdotool mousemove --sync $((PX + PWIDTH * 95 / 100)) $((PY + PHEIGHT * 95 / 100)) # no tooltip
sleep 1
import -window "$preview" "$shots/preview-path.png"
echo "a path with its ghost over a background scene in $shots/preview-path.png"
press "Place"
atspi placed 101 || fail "the placed lines are not along the drawn path"

# An area with a hole, for the picture.
tool Area
pclick $((PWIDTH * 10 / 100)) $((PHEIGHT * 15 / 100))
pclick $((PWIDTH * 85 / 100)) $((PHEIGHT * 10 / 100))
pclick $((PWIDTH * 90 / 100)) $((PHEIGHT * 85 / 100))
xdotool mousemove --sync $((PX + PWIDTH * 15 / 100)) $((PY + PHEIGHT * 80 / 100)) click --repeat 2 --delay 80 1
sleep 0.3
tool Hole
pclick $((PWIDTH * 35 / 100)) $((PHEIGHT * 35 / 100))
pclick $((PWIDTH * 65 / 100)) $((PHEIGHT * 40 / 100))
xdotool mousemove --sync $((PX + PWIDTH * 50 / 100)) $((PY + PHEIGHT * 65 / 100)) click --repeat 2 --delay 80 1
xdotool mousemove --sync $((PX + PWIDTH * 95 / 100)) $((PY + PHEIGHT * 95 / 100)) # no tooltip
sleep 1.5
import -window "$preview" "$shots/preview-area.png"
atspi rows 7 || fail "the area with its hole is not in the Points table"
# Undo and redo by the keys, in the real window where the platform's own keys are in play: the
# hole's finish and its last point go, and come back by Ctrl+Shift+Z, then by Ctrl+Y.
for redo in ctrl+shift+z ctrl+y; do
  xdotool key ctrl+z ctrl+z
  sleep 0.5
  atspi rows 6 || fail "Ctrl+Z did not take the hole's last point back"
  xdotool key "$redo" "$redo"
  sleep 0.5
  atspi rows 7 || fail "$redo did not redo"
done
echo "an area with a hole in $shots/preview-area.png"

# A plan over the scene: to the path and the area with its hole, a keep-out area inside the area
# and a path across both. The area gets a name of its own with a weight and a footprint, typed in
# the names panel; "Place all" must keep every object out of the keep-out area and each two apart
# by their footprints, and the plan saved must give the command line the same lines.
tool "Keep out"
pclick $((PWIDTH * 68 / 100)) $((PHEIGHT * 52 / 100))
pclick $((PWIDTH * 82 / 100)) $((PHEIGHT * 50 / 100))
pclick $((PWIDTH * 84 / 100)) $((PHEIGHT * 72 / 100))
xdotool mousemove --sync $((PX + PWIDTH * 70 / 100)) $((PY + PHEIGHT * 75 / 100)) click --repeat 2 --delay 80 1
sleep 0.3
atspi rows 4 || fail "the keep-out area is not the shape in the Points table"
atspi points "$work/keep-out.txt" || fail "the keep-out area's points cannot be read"
tool Path
pclick $((PWIDTH * 3 / 100)) $((PHEIGHT * 70 / 100))
pclick $((PWIDTH * 50 / 100)) $((PHEIGHT * 78 / 100))
xdotool mousemove --sync $((PX + PWIDTH * 97 / 100)) $((PY + PHEIGHT * 60 / 100)) click --repeat 2 --delay 80 1
sleep 0.3
atspi rows 3 || fail "the path across is not the shape in the Points table"
shapes=$(atspi table Shapes | cut -f 2 | tr '\n' ',')
[[ $shapes == "path,area,keep-out area,path," ]] || fail "the shapes list holds: $shapes"

cell() { # a cell of a table, clicked
  local x y w h
  read -r x y w h < <(atspi cell "$1" "$2" "$3") || fail "no cell $2, $3 in $1"
  xdotool mousemove --sync $((x + w / 2)) $((y + h / 2)) click 1
  sleep 0.3
}
cell Shapes 1 1 # the area, by its kind: the name's cell holds the box that hides it
atspi rows 7 || fail "the area is not selected from the shapes list"
# The names panel is under the shapes list, in view.
atspi shown "Own names" || fail "the names panel is not in view"
press "Own names"
# Own names start as the objects list's: the first becomes the oak, the others go by Delete.
cell "Names table" 0 0
xdotool type --delay 20 oak
xdotool key Tab
xdotool type --delay 20 2
xdotool key Tab
xdotool type --delay 20 15
xdotool key Return
cell "Names table" 1 1
xdotool key Delete Delete
sleep 0.3
names=$(atspi table "Names table" | tr '\t\n' ' ,')
[[ $names == "oak 2 15," ]] || fail "the names table holds: $names"
# Every shape's objects worked out anew: the area's oaks, and the path across leaving out the
# pines that would stand within an oak's footprint or inside the keep-out area.
for _ in $(seq 50); do
  left_out=$(atspi table Shapes | sed -n 4p | cut -f 4)
  [[ $left_out =~ ^[1-9][0-9]*$ ]] && break
  sleep 0.2
done
[[ $left_out =~ ^[1-9][0-9]*$ ]] || fail "the path across leaves out: '$left_out'"

# The plan zoomed in on the keep-out area, two notches of the wheel, until the footprints show.
xdotool mousemove --sync $((PX + PWIDTH * 72 / 100)) $((PY + PHEIGHT * 62 / 100)) click 4 click 4
xdotool mousemove --sync 1279 1023
sleep 1
import -window "$preview" "$shots/preview-plan.png"
echo "a plan of four shapes with a keep-out area and footprints in $shots/preview-plan.png"

before=$(atspi lines "$work/before.txt") || fail "the result list cannot be read"
press "Place all"
after=$before
for _ in $(seq 50); do
  after=$(atspi lines "$work/after.txt")
  ((after > before)) && break
  sleep 0.2
done
((after > before)) || fail "Place all added no line"
atspi kept "$before" "$work/keep-out.txt" "$work/scene.txt" oak=15 ||
  fail "Place all placed objects too close together or inside the keep-out area"

press "Save plan…"
dialog=$(wait_for_window 20 '^Save plan$')
[[ -n $dialog ]] || fail "no file dialog to save the plan"
sleep 0.5
xdotool key ctrl+a
xdotool type --delay 5 "$work/village.qvp"
xdotool key Return
for _ in $(seq 50); do
  [[ -s $work/village.qvp ]] && break
  sleep 0.2
done
[[ -s $work/village.qvp ]] || fail "the plan was not saved"
# The same plan gives the same lines: the command line's are those Place all appended.
"$program" plan "$work/village.qvp" --output "$work/plan-lines.txt" ||
  fail "vondrel plan refused the saved plan"
tr -d '\r' <"$work/after.txt" | tail -n +$((before + 1)) | sed 's/$/\r/' >"$work/placed-all.txt"
cmp -s "$work/plan-lines.txt" "$work/placed-all.txt" ||
  fail "vondrel plan gives $(wc -l <"$work/plan-lines.txt") lines, Place all appended $((after - before)): $(diff "$work/plan-lines.txt" "$work/placed-all.txt" | head -n 4)"
echo "Place all appended $((after - before)) lines, the same as vondrel plan gives for the saved plan"
