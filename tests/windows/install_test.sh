#!/usr/bin/env bash
# The installer as a Windows user's machine meets it, under Wine in a copy of the build's prefix:
# installed silently, the installed program run (its version, a row, the window on the screen),
# objects list and plan files opened as a double click opens them, then uninstalled silently,
# leaving no file, shortcut or registry key of ours behind and another program's file type alone.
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
classes='HKLM\Software\Classes'
# The file types: extension, ProgID, MIME type, the name Explorer shows.
types=(".qvl Quelvane.Vondrel.ObjectsList application/x-vondrel-objects-list Vondrel objects list"
  ".qvp Quelvane.Vondrel.Plan application/x-vondrel-plan Vondrel plan")

# A registry value's data, the key's default value when no name is given; "(none)" when the key or
# the value is missing. reg prints "    NAME    REG_SZ    DATA" lines ended by CR LF.
value() { # KEY [NAME]
  local arguments=(/ve) output
  [[ -n ${2:-} ]] && arguments=(/v "$2")
  output=$("$wine" reg query "$1" "${arguments[@]}" 2>/dev/null) || { echo "(none)"; return; }
  tr -d '\r' <<<"$output" | awk -F '    REG_SZ    ' 'NF == 2 { print $2; exit }'
}
# Compares the values of a table on standard input, KEY|NAME|DATA lines (no NAME: the default).
expect_values() { # WHEN
  local line entry name expected actual
  while IFS= read -r line; do
    IFS='|' read -r entry name expected <<<"$line"
    actual=$(value "$entry" "$name")
    [[ $actual == "$expected" ]] || fail "$1: $entry ${name:-(default)} is '$actual', not '$expected'"
  done
}

"$wine" "$installer" /S
"$wineserver" -w
[[ -f $folder/vondrel.exe && -f $folder/vondrel.com && -f $folder/platforms/qwindows.dll ]] ||
  fail "not installed: $(ls -R "$folder" 2>&1 | head -n 20)"
[[ -f $shortcut ]] || fail "no Start menu entry"
"$wine" reg query "$key" /v UninstallString 2>/dev/null | grep -q 'uninstall.exe' ||
  fail "no uninstaller among the installed programs"
# As the shell reads them, through HKEY_CLASSES_ROOT.
program_path='C:\Program Files\Vondrel\vondrel.exe'
for type in "${types[@]}"; do
  read -r extension progid mime name <<<"$type"
  expect_values installed <<EOF
HKCR\\$extension||$progid
HKCR\\$extension|Content Type|$mime
HKCR\\$extension\OpenWithProgids|$progid|
HKCR\\$progid||$name
HKCR\\$progid\DefaultIcon||$program_path,0
HKCR\\$progid\shell\open\command||"$program_path" "%1"
EOF
done
echo "installed: $(find "$folder" -type f | wc -l) files, the Start menu entry, the uninstall key and the file types"

cd "$work"
[[ $("$wine" "$folder/vondrel.com" --version | head -n 1) == "vondrel $version" ]] ||
  fail "installed --version: $("$wine" "$folder/vondrel.com" --version 2>&1)"
"$wine" "$folder/vondrel.com" row --seed 1 --to 20 >row.txt
[[ $(cat row.txt) == $'obj 3 0.00 0.00 0.01 0.00 0.0 0.0 0.0 \r\nobj 3 10.00 5.00 0.01 0.00 0.0 0.0 0.0 \r\nobj 3 20.00 10.00 0.01 0.00 0.0 0.0 0.0 \r' ]] ||
  fail "installed row: $(od -c row.txt | head)"
"$wine" "$folder/vondrel.exe" >/dev/null 2>&1 &
program=$!
window=$(wait_for_window 60 '^Quelvane - Vondrel - ')
[[ -n $window ]] || fail "the installed program shows no window"
sleep 2
mkdir -p "$build/screenshots"
import -window "$window" "$build/screenshots/wine-installed.png"
xdotool key --window "$window" alt+F4 2>/dev/null || true
"$wine" taskkill /f /im vondrel.exe >/dev/null 2>&1 || true
wait "$program" || true # Windows keeps a running program's files: the uninstaller could not delete them
echo "the installed program: its version, a row and its window (screenshots/wine-installed.png)"

# A double click: the shell runs the type's open command on the file. A list that cannot be read
# brings the program's error box over its window, so the file reached the program and was read as
# a list; a plan opens the window without one, given the time the box takes the list.
printf '3names\r\npine\r\n' >bad.qvl
printf '{"vondrel-plan": 1, "shapes": []}\n' >village.qvp
for file in bad.qvl village.qvp; do
  "$wine" start /wait /unix "$work/$file" >/dev/null 2>&1 &
  program=$!
  window=$(wait_for_window 60 '^Quelvane - Vondrel - ')
  [[ -n $window ]] || fail "a double click on $file shows no window"
  box=
  for _ in $(seq 20); do
    box=$(xdotool search --onlyvisible --name '^vondrel$' 2>/dev/null | grep -vx "$window" | head -n 1 || true)
    [[ -n $box ]] && break
    sleep 0.5
  done
  if [[ $file == *.qvl ]]; then
    [[ -n $box ]] || fail "a double click on $file shows no error box: the list was not read"
  else
    [[ -z $box ]] || fail "a double click on $file shows an error box"
  fi
  "$wine" taskkill /f /im vondrel.exe >/dev/null 2>&1 || true
  wait "$program" || true
done
echo "a double click opens an objects list file (read, its error box shown) and a plan file (no box)"

# Another program takes plan files over and offers itself for objects list files: the uninstaller
# leaves both as that program left them.
"$wine" reg add "$classes\.qvp" /ve /d Other.Plan /f >/dev/null 2>&1
"$wine" reg add "$classes\.qvl\OpenWithProgids" /v Other.List /d "" /f >/dev/null 2>&1
"$wine" "$folder/uninstall.exe" /S
"$wineserver" -w # the uninstaller runs a copy of itself and returns at once
[[ ! -e $folder ]] || fail "left behind: $(find "$folder" | head)"
[[ ! -e $shortcut ]] || fail "the Start menu entry is left behind"
if "$wine" reg query "$key" >/dev/null 2>&1; then fail "the uninstall key is left behind"; fi
# .qvl stays for the other program's entry, with no default value of its own.
expect_values uninstalled <<EOF
$classes\Quelvane.Vondrel.ObjectsList||(none)
$classes\Quelvane.Vondrel.Plan||(none)
$classes\.qvl||(value not set)
$classes\.qvl|Content Type|(none)
$classes\.qvl\OpenWithProgids|Quelvane.Vondrel.ObjectsList|(none)
$classes\.qvl\OpenWithProgids|Other.List|
$classes\.qvp||Other.Plan
$classes\.qvp|Content Type|(none)
$classes\.qvp\OpenWithProgids|Quelvane.Vondrel.Plan|(none)
EOF
echo "uninstalled silently: no file, shortcut or key of ours left, another program's file types kept"
