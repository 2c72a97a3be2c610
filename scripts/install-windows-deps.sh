#!/usr/bin/env bash
# Installs what the Windows pass needs beyond scripts/install-deps.sh: the MinGW-w64 cross compiler
# and Wine to run its programs. Kept apart so that `make run` and `make test` stay light; does
# nothing when all are present.
set -euo pipefail

packages=(g++-mingw-w64-x86-64-posix wine64 googletest cmake make)

missing=()
for package in "${packages[@]}"; do
  status=$(dpkg-query -W -f='${Status}' "$package" 2>/dev/null || true)
  [[ "$status" == "install ok installed" ]] || missing+=("$package")
done
[[ ${#missing[@]} -eq 0 ]] && exit 0

echo "Installing: ${missing[*]}"
sudo=()
if [[ $(id -u) -ne 0 ]]; then
  sudo=(sudo)
fi
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get update -q
"${sudo[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
