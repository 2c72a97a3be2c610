#!/usr/bin/env bash
# The commands run without loading any Qt library: the dynamic loader's own account of every
# object a run loads (LD_DEBUG=files, which names what dlopen loads as well) names no Qt library
# for any command, and does name Qt's for the window, which shows that the account would tell.
# usage: without_qt_test.sh PROGRAM
set -euo pipefail
program=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

printf '1,a,b,2049,3,c,d,e,f,g,0\r\n' >"$work/walls.txt"
printf '{"vondrel-plan": 1, "shapes": [{"kind": "path", "points": [[0, 0], [10, 0]], "settings": {"interval": 5}}]}' >"$work/plan.json"

# Each run in its own environment, without a display: the window cannot open there either.
loaded() { # arguments...
  local status=0
  (cd "$work" && env -i PATH=/usr/bin:/bin LC_ALL=C.UTF-8 LD_DEBUG=files \
    LD_DEBUG_OUTPUT="$work/loader" "$program" "$@" >"$work/out" 2>"$work/err") || status=$?
  echo "$status"
}

for command in "row --seed 1 --to 100" "walls walls.txt --output -" \
  "path --point 0:0 --point 10:0 --interval 2 --seed 1" \
  "scatter --point 0:0 --point 9:0 --point 0:9 --min-distance 3 --seed 1" \
  "plan plan.json" "--help" "--version" "row --foo" "rwo"; do
  rm -f "$work"/loader.*
  # shellcheck disable=SC2086 # the command's words
  status=$(loaded $command)
  [[ $status == 0 || ($command == "row --foo" || $command == rwo) && $status == 2 ]] ||
    fail "'$command': exit status $status; $(cat "$work/err")"
  [[ -s $work/out || $status == 2 ]] || fail "'$command' wrote nothing"
  ls "$work"/loader.* >/dev/null || fail "'$command': the loader kept no account"
  if grep -h 'calling init: .*libQt' "$work"/loader.* >&2; then
    fail "'$command' loaded Qt"
  fi
done

rm -f "$work"/loader.*
status=$(loaded)
[[ $status == 1 ]] || fail "the window without a display: exit status $status"
grep -q 'calling init: .*libQt6Core' "$work"/loader.* || fail "the window's run loaded no Qt library"
echo "no command loaded Qt; the window did"
