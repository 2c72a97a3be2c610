#!/usr/bin/env bash
# Checks the Debian package as a user installs it: its Depends name the Qt platform plugins, it
# runs no ldconfig for the private window module, and, installed with apt without recommended
# packages, the program and the module are hardened, the window opens on an X server, and the
# system knows objects list files and plan files until the package is removed.
# Installing needs root; without it, the checks on the package's files alone are made.
# usage: package_test.sh PACKAGE.deb
set -euo pipefail
deb=$(realpath "$1")
work=$(mktemp -d)
server=
cleanup() {
  [[ -n $server ]] && kill "$server" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

installed=
fail() {
  echo "FAIL: $*" >&2
  [[ -n $installed ]] && apt-get purge -y -qq vondrel >/dev/null 2>&1
  exit 1
}

depends=$(dpkg-deb --field "$deb" Depends)
grep -Eq '(^|, )qt6-qpa-plugins($|[ ,])' <<<"$depends" ||
  fail "Depends does not name qt6-qpa-plugins: $depends"
dpkg-deb --control "$deb" "$work/control"
for script in postinst postrm triggers; do
  [[ ! -e $work/control/$script ]] || fail "the package has a $script: $(cat "$work/control/$script")"
done

if [[ $(id -u) -ne 0 ]]; then
  echo "package_test: not root, the package was not installed"
  exit 0
fi

apt-get install -y -qq --no-install-recommends "$deb" >"$work/install.log" 2>&1 ||
  fail "apt-get install: $(cat "$work/install.log")"
installed=yes
module=$(dpkg -L vondrel | grep '/vondrel_window\.so$') || fail "no window module installed"
# Control-flow protection is left out of the verdict: the system's own start files carry no CET
# note, so that no program linked here (not even Debian's /usr/bin/ls) passes it.
for file in /usr/bin/vondrel "$module"; do
  report=$(hardening-check --nocfprotection "$file") || fail "hardening-check: $report"
done

# The window stays open until it is killed: one that lacks a plugin ends at once.
display=:$((90 + RANDOM % 100))
Xvfb "$display" -screen 0 1280x1024x24 >"$work/xvfb.log" 2>&1 &
server=$!
sleep 1
status=0
env -i PATH=/usr/bin:/bin DISPLAY="$display" LC_ALL=C.UTF-8 timeout 5 vondrel \
  >"$work/window.log" 2>&1 || status=$?
[[ $status -eq 124 ]] || fail "the installed window ended with status $status: $(cat "$work/window.log")"
[[ $(vondrel --version | head -n 1) == "vondrel $(dpkg-deb --field "$deb" Version)" ]] ||
  fail "the installed program does not answer --version"
# The file types reach the system's database through shared-mime-info's trigger (Qt's core
# library depends on it), and leave it with the package.
globs=("50:application/x-vondrel-objects-list:*.qvl" "50:application/x-vondrel-plan:*.qvp")
for glob in "${globs[@]}"; do
  grep -qxF "$glob" /usr/share/mime/globs2 || fail "the installed types lack $glob"
done
apt-get purge -y -qq vondrel >/dev/null 2>&1 || fail "the package could not be removed"
installed=
for glob in "${globs[@]}"; do
  if grep -qxF "$glob" /usr/share/mime/globs2; then fail "$glob is left after removal"; fi
done
echo "package_test: installed without recommends, hardened, the window opened, its file types known, removed"
