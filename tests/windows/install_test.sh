#!/usr/bin/env bash
# The installer as a Windows user's machine meets it, under Wine in a copy of the build's prefix:
# installed silently, the installed program run (its version, a row, the window on the screen),
# then uninstalled silently, leaving no file, shortcut or registry key of ours behind.
# usage: install_test.sh BUILD   (WINEPREFIX names the prepared prefix)
set -euo pipefail
build=$(cd "$1" && pwd)
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
installer=$build/vondrel-$version-win64-setup.exe
work=$(mktemp -d)
pids=()
source "$(dirname "$0")/../ui/xvfb.sh"
fail() { echo "FAIL: $*" >&2; exit 1; }

wine=$(dpkg -L wine64 | grep -m1 '/wine64$')
wineserver=$(dpkg -L wine64 | grep -m1 '/wineserver64$')
cp -a "$WINEPREFIX" "$work/prefix"
export WINEPREFIX=$work/prefix
unset WINEPATH # the installed program must find everything in its own folder
# One server for the prefix, kept until 3 s after its last program: a server that ends when no
# program is left may end just as the next one starts, which then fails at once with "wine client
# error:0: recvmsg: Connection reset by peer". -w still waits for the uninstaller's copy of
# itself, then for the server to end.
"$wineserver" -p3
trap '"$wineserver" -k 2>/dev/null || true; cleanup' EXIT
start_xvfb

folder="$WINEPREFIX/drive_c/Program Files/Vondrel"
shortcut="$WINEPREFIX/drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/Vondrel.lnk"
key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Vondrel'

"$wine" "$installer" /S
"$wineserver" -w
[[ -f $folder/vondrel.exe && -f $folder/vondrel.com && -f $folder/platforms/qwindows.dll ]] ||
  fail "not installed: $(ls -R "$folder" 2>&1 | head -n 20)"
[[ -f $shortcut ]] || fail "no Start menu entry"
"$wine" reg query "$key" /v UninstallString 2>/dev/null | grep -q 'uninstall.exe' ||
  fail "no uninstaller among the installed programs"
echo "installed: $(find "$folder" -type f | wc -l) files, the Start menu entry and the uninstall key"

cd "$work"
[[ $("$wine" "$folder/vondrel.com" --version | head -n 1) == "vondrel $version" ]] ||
  fail "installed --version: $("$wine" "$folder/vondrel.com" --version 2>&1)"
"$wine" "$folder/vondrel.com" row --seed 1 --to 20 >row.txt
[[ $(cat row.txt) == $'obj 3 0.00 0.00 0.01 0.00 0.0 0.0 0.0 \r\nobj 3 10.00 5.00 0.01 0.00 0.0 0.0 0.0 \r\nobj 3 20.00 10.00 0.01 0.00 0.0 0.0 0.0 \r' ]] ||
  fail "installed row: $(od -c row.txt | head)"
"$wine" "$folder/vondrel.exe" >/dev/null 2>&1 &
program=$!
window=$(timeout 60 xdotool search --sync --onlyvisible --name '^Quelvane - Vondrel - ' | head -n 1 || true)
[[ -n $window ]] || fail "the installed program shows no window"
sleep 2
mkdir -p "$build/screenshots"
import -window "$window" "$build/screenshots/wine-installed.png"
xdotool key --window "$window" alt+F4 2>/dev/null || true
"$wine" taskkill /f /im vondrel.exe >/dev/null 2>&1 || true
wait "$program" || true # Windows keeps a running program's files: the uninstaller could not delete them
echo "the installed program: its version, a row and its window (screenshots/wine-installed.png)"

"$wine" "$folder/uninstall.exe" /S
"$wineserver" -w # the uninstaller runs a copy of itself and returns at once
[[ ! -e $folder ]] || fail "left behind: $(find "$folder" | head)"
[[ ! -e $shortcut ]] || fail "the Start menu entry is left behind"
if "$wine" reg query "$key" >/dev/null 2>&1; then fail "the uninstall key is left behind"; fi
echo "uninstalled silently: no file, shortcut or key of ours left"
