#!/usr/bin/env bash
# The Windows command-line program needs no Qt DLL: its import table names none, and in a folder
# of its own, with Qt's DLLs off Wine's search path, its commands run, while the window module
# beside it cannot be loaded there, which shows that Qt is out of reach.
# usage: without_qt.sh PROGRAM WINDOW_MODULE OBJDUMP   (Wine's environment set by the caller)
set -euo pipefail
program=$1
module=$2
objdump=$3
wine=${VONDREL_WINE:-wine}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

imports=$("$objdump" -p "$program" | sed -n 's/^\s*DLL Name: //p')
[[ -n $imports ]] || fail "no import table read from $program"
if grep -i qt <<<"$imports"; then
  fail "$(basename "$program") imports Qt"
fi

# Wine's search path without the folder that holds Qt's DLLs.
path=
IFS=';' read -ra folders <<<"${WINEPATH:-}"
for folder in "${folders[@]}"; do
  unix=${folder#Z:}
  unix=${unix//\\//}
  [[ -e $unix/Qt6Core.dll ]] || path+="${path:+;}$folder"
done
cp "$program" "$module" "$work"/
run() { (cd "$work" && WINEPATH=$path "$wine" "./$(basename "$program")" "$@" </dev/null); }

run row --seed 1 --to 20 --lf >"$work/out" 2>"$work/err" || fail "row: $(cat "$work/err")"
[[ $(wc -l <"$work/out") == 3 ]] || fail "row wrote: $(cat "$work/out")"
run --version >"$work/out" 2>"$work/err" || fail "--version: $(cat "$work/err")"
grep -q '^vondrel ' "$work/out" || fail "--version wrote: $(cat "$work/out")"
status=0
run >"$work/out" 2>"$work/err" || status=$?
[[ $status == 1 ]] && grep -q 'the window cannot be opened' "$work/err" ||
  fail "the window module loaded without Qt's DLLs (status $status): $(cat "$work/err")"
echo "imports: $(tr '\n' ' ' <<<"$imports"); commands ran without Qt, the window could not"
