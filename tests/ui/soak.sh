#!/usr/bin/env bash
# usage: soak.sh PROGRAM [SECONDS] [SEED]
#
# The real program in its own X server, used hard for SECONDS (default 60): random clicks on the
# controls (left and right), random keys (Tab, Enter, Escape, arrows, Ctrl+A/C/V/X/Z, Delete),
# nasty texts typed or pasted into whatever has the focus, and every dialog, error box or menu it
# opens met and dismissed, and the preview zoomed, panned, clicked and drawn in while it is open. Every few
# seconds it checks that the program is alive, answers a clipboard round trip (a token pasted into
# "Object name" and copied back out), and stays under a memory bound (SOAK_MEMORY_MB). With SOAK_SHOTS set to a folder, it keeps a screenshot of each
# check there. The seed is printed so that a failure can be replayed with the same actions.
set -euo pipefail
program=$(realpath "$1")
seconds=${2:-60}
seed=${3:-$(date +%s%N | cut -c10-18)}
# The sanitizer build takes several times the memory of the plain one for the same lists.
memory_bound_mb=${SOAK_MEMORY_MB:-3072}
RANDOM=$seed
echo "soak: seed $seed, ${seconds}s, memory bound ${memory_bound_mb} MB"

work=$(mktemp -d)
pids=()
source "$(dirname "$0")/xvfb.sh"
fail() {
  echo "soak FAILED (seed $seed, after $actions actions): $*" >&2
  echo "--- program output ---" >&2
  tail -n 60 "$work/program.log" >&2 || true
  exit 1
}
actions=0

start_xvfb
# A folder of its own for the open dialog, with a few files worth choosing.
mkdir -p "$work/files"
printf '3\r\npine\r\nyoung birch\r\noak\r\n' >"$work/files/list.qvl"
printf '999999999\r\n' >"$work/files/bad.qvl"
cd "$work/files"

# ASan's leak report at the end would only list the toolkit's caches: the run is killed anyway.
ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=0} "$program" >"$work/program.log" 2>&1 &
app=$!
pids+=($app)
main=$(wait_for_window 30 '^Quelvane - Vondrel')
[[ -n $main ]] || fail "no window"
sleep 1
eval "$(xdotool getwindowgeometry --shell "$main")"
wx=$X
wy=$Y

# Control centres in the window's client area: the group box's origin plus the control's place.
controls=(
  "$((16 + 72 + 60)) $((16 + 32 + 10))"   # Edit1
  "$((16 + 232 + 60)) $((16 + 32 + 10))"  # Edit2
  "$((16 + 72 + 60)) $((16 + 64 + 10))"   # Edit9
  "$((16 + 232 + 60)) $((16 + 64 + 10))"  # Edit10
  "$((16 + 200 + 12)) $((16 + 32 + 28))"  # Button7 "<"
  "$((16 + 24 + 40)) $((16 + 104 + 8))"   # RadioButton1
  "$((16 + 24 + 40)) $((16 + 128 + 8))"   # RadioButton2
  "$((16 + 232 + 48)) $((16 + 96 + 10))"  # Edit3
  "$((16 + 280 + 36)) $((16 + 120 + 10))" # Edit4
  "$((16 + 416 + 60)) $((16 + 32 + 10))"  # Edit5
  "$((16 + 552 + 40)) $((16 + 32 + 10))"  # SpinEdit1
  "$((16 + 552 + 114)) $((16 + 32 + 5))"  # SpinEdit1's up button
  "$((16 + 680 + 40)) $((16 + 32 + 10))"  # SpinEdit2
  "$((16 + 680 + 60)) $((16 + 56 + 12))"  # Button5 "Make list"
  "$((16 + 416 + 128)) $((16 + 96 + 12))" # Button4 "Make list from file"
  "$((16 + 416 + 40)) $((16 + 152 + 8))"  # CheckBox1
  "$((16 + 552 + 60)) $((16 + 152 + 10))" # Edit6
  "$((16 + 600 + 37)) $((16 + 184 + 12))" # Button1 "Make"
  "$((16 + 600 + 37)) $((16 + 184 + 12))" # "Make" again: it is what fills the lists
  "$((16 + 712 + 37)) $((16 + 184 + 12))" # Button2 "Clear"
  "$((16 + 8 + 290)) $((256 + 16 + 150))" # Memo1
  "$((16 + 608 + 96)) $((256 + 32 + 150))" # Memo2
  "$((168 + 80)) $((600 + 12))"           # Button6 "Copy to Clipboard"
  "$((336 + 60)) $((600 + 12))"           # whatever stands right of it
)
keys=(Tab shift+Tab Return Escape Up Down Left Right Home End Page_Down ctrl+a ctrl+c ctrl+v
  ctrl+x ctrl+z ctrl+shift+z Delete BackSpace ctrl+End ctrl+Home shift+End space)
texts=(
  "0" "1e308" "-1.7e308" "1e-300" "4.9e-324" "99999999999999999999" "-2147483648" "2147483648"
  "\$FFFFFFFF" "0x7fffffff" "  5" "5 " "1,5" "1.5" "," "." "-" "+" "e5" "1e" "0.001" "1000000"
  "<b>bold</b>" "<img src=x>" "&amp;" "%s%n%d" "Ærø" "名前" "🌲" "a\tb" "$(printf 'x%.0s' {1..300})"
  "$(printf '9%.0s' {1..300})" "" " "
)

# The pointer moved to X Y, then the rest of an xdotool command run there. A move with --sync to
# where the pointer already stands waits for a motion that never comes, 15 s, so it is left out.
at() {
  local x=$1 y=$2
  shift 2
  if [[ $(xdotool getmouselocation 2>/dev/null) != "x:$x y:$y "* ]]; then
    xdotool mousemove --sync "$x" "$y"
  fi
  xdotool "$@"
}

pick() { # a random element of the named array
  local -n array=$1
  echo "${array[RANDOM % ${#array[@]}]}"
}

# The preview's windows: it stays open beside the main one. Its title names a plan of more than
# one shape ("Preview - Untitled plan*").
previews() {
  xdotool search --onlyvisible --pid "$app" --name '^Preview( - .*)?$' 2>/dev/null || true
}
preview() {
  previews | head -n 1
}

# The program's windows other than the main one and the preview: dialogs, message boxes, menus.
others() {
  xdotool search --onlyvisible --pid "$app" 2>/dev/null | grep -vxF -e "$main" $(previews | sed 's/^/-e /') ||
    true
}

act_on_preview() {
  local window=$1
  xdotool windowraise "$window" windowfocus --sync "$window" 2>/dev/null || return 0
  eval "$(xdotool getwindowgeometry --shell "$window" 2>/dev/null)" || return 0
  local px=$((X + RANDOM % (WIDTH > 0 ? WIDTH : 1))) py=$((Y + RANDOM % (HEIGHT > 0 ? HEIGHT : 1)))
  case $((RANDOM % 7)) in
    0) at "$px" "$py" click 1 ;;                          # a point, or nothing
    1) at "$px" "$py" click $((RANDOM % 2 + 4)) ;;        # the wheel zooms
    2) at "$px" "$py" mousedown 1 mousemove_relative -- 40 -25 mouseup 1 ;;
    3) xdotool key --clearmodifiers Home ;;
    4) at "$px" "$py" click --repeat 2 1 ;;               # fits, or finishes a shape
    5) xdotool key --clearmodifiers "ctrl+$((RANDOM % 4 + 1))" ;;          # a drawing tool
    6) local keys=(Return Delete Escape ctrl+z ctrl+shift+z)
       xdotool key --clearmodifiers "${keys[RANDOM % ${#keys[@]}]}" ;;
  esac
}

act_on_other() {
  local window=$1
  xdotool windowfocus --sync "$window" 2>/dev/null || return 0
  case $((RANDOM % 4)) in
    0 | 1) xdotool key --clearmodifiers Escape ;;
    2) xdotool key --clearmodifiers Return ;;
    3) # a click somewhere inside it
      eval "$(xdotool getwindowgeometry --shell "$window" 2>/dev/null)" || return 0
      at $((X + RANDOM % (WIDTH > 0 ? WIDTH : 1))) $((Y + RANDOM % (HEIGHT > 0 ? HEIGHT : 1))) click 1
      ;;
  esac
}

act_on_main() {
  # Raised first: without a window manager the preview may stand over it.
  xdotool windowraise "$main" windowfocus --sync "$main" 2>/dev/null || true
  case $((RANDOM % 10)) in
    0 | 1 | 2 | 3) # a click on a control
      read -r cx cy <<<"$(pick controls)"
      at $((wx + cx)) $((wy + cy)) click $((RANDOM % 6 == 0 ? 3 : 1))
      ;;
    4 | 5 | 6) xdotool key --clearmodifiers "$(pick keys)" ;;
    7 | 8) # a text typed where the focus is, often in place of what was there
      if ((RANDOM % 2)); then xdotool key --clearmodifiers ctrl+a; fi
      xdotool type --delay 1 -- "$(pick texts)"
      ;;
    9) # a text pasted
      printf '%s' "$(pick texts)" | timeout 5 xclip -i -selection clipboard || true
      xdotool key --clearmodifiers ctrl+v
      ;;
  esac
}

dismiss_all() {
  for _ in $(seq 20); do
    local open
    open=$(others | head -n 1)
    [[ -z $open ]] && return 0
    xdotool windowfocus --sync "$open" 2>/dev/null || true
    xdotool key --clearmodifiers Escape
    sleep 0.2
  done
  fail "a window would not close: $(others | xargs -r -n1 xdotool getwindowname 2>/dev/null)"
}

check() {
  kill -0 "$app" 2>/dev/null || fail "the program is gone"
  dismiss_all
  local token="soak-$RANDOM-$actions"
  local got=""
  # A paste is answered in the program's own time: under the sanitizers the keys after Ctrl+V can
  # copy the field before the token has arrived. So the round trip is tried again, a few times.
  for _ in $(seq 5); do
    printf '%s' "$token" | timeout 5 xclip -i -selection clipboard
    xdotool windowraise "$main" windowfocus --sync "$main"
    at $((wx + 16 + 416 + 60)) $((wy + 16 + 32 + 10)) click 1 # Edit5
    xdotool key --clearmodifiers ctrl+a ctrl+v
    sleep 0.5
    xdotool key --clearmodifiers ctrl+a ctrl+c
    for _ in $(seq 10); do
      got=$(timeout 5 xclip -o -selection clipboard 2>/dev/null || true)
      [[ $got == "$token" ]] && break 2
      sleep 0.2
    done
  done
  [[ $got == "$token" ]] || fail "no clipboard round trip: got '${got:0:60}'"
  local rss_kb
  rss_kb=$(awk '/^VmRSS/ {print $2}' "/proc/$app/status")
  ((rss_kb < memory_bound_mb * 1024)) || fail "resident memory ${rss_kb} kB"
  echo "soak: ${actions} actions, $((rss_kb / 1024)) MB resident"
  if [[ -n ${SOAK_SHOTS:-} ]]; then
    mkdir -p "$SOAK_SHOTS"
    import -window root "$SOAK_SHOTS/soak-$actions.png"
  fi
}

end=$((SECONDS + seconds))
next_check=$((SECONDS + 5))
while ((SECONDS < end)); do
  kill -0 "$app" 2>/dev/null || fail "the program is gone"
  open=$(others | head -n 1)
  shown=$(preview)
  if [[ -n $open ]] && ((RANDOM % 3 != 0)); then
    act_on_other "$open"
  elif [[ -n $shown ]] && ((RANDOM % 6 == 0)); then
    act_on_preview "$shown"
  else
    act_on_main
  fi
  actions=$((actions + 1))
  if ((SECONDS >= next_check)); then
    check
    next_check=$((SECONDS + 5))
  fi
done
check
echo "soak passed: seed $seed, $actions actions in ${seconds}s"
