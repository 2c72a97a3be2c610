#!/usr/bin/env bash
# The program asked for its window where there is no display: a message that says what to do
# instead and exit status 1, where Qt alone would abort with a core dump.
# usage: window_start_test.sh PROGRAM
set -euo pipefail
program=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

fail() { echo "FAIL: $*" >&2; exit 1; }

expected="vondrel: cannot open the window: no display (use 'vondrel row', 'vondrel walls', 'vondrel path' or 'vondrel scatter' on a command line)"
# Nothing names a display; an empty variable names none either.
for environment in "" "DISPLAY= WAYLAND_DISPLAY= QT_QPA_PLATFORM="; do
  status=0
  # shellcheck disable=SC2086 # the variables are words of their own
  env -i PATH=/usr/bin:/bin LC_ALL=C.UTF-8 XDG_RUNTIME_DIR="$work" $environment \
    "$program" >"$work/out" 2>"$work/err" || status=$?
  [[ $status == 1 ]] || fail "exit status $status with '$environment'; standard error: $(cat "$work/err")"
  [[ $(cat "$work/err") == "$expected" ]] || fail "standard error with '$environment': $(cat "$work/err")"
  [[ ! -s $work/out ]] || fail "standard output: $(cat "$work/out")"
done
echo "no display: the message and exit status 1"
