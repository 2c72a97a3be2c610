#!/usr/bin/env bash
# usage: scripts/install-deps.sh [PACKAGE...]
# Installs the Debian packages the build, the tests and the window need, or the packages named;
# does nothing when all are present, so `make run` and `make test` can call it every time.
set -euo pipefail

packages=(
  make cmake g++ clang libclang-rt-14-dev
  qt6-base-dev libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xdotool xclip x11-utils imagemagick fonts-dejavu-core fonts-liberation2
  librsvg2-bin desktop-file-utils appstream man-db dpkg-dev lintian
  libglib2.0-bin # gio: the install test asks the desktop which program opens a file
  dbus at-spi2-core python3-pyatspi qt6-svg-dev shared-mime-info
  devscripts # hardening-check, for the package's test
  libboost-dev nlohmann-json3-dev # header-only: geometry and the plan file, for Windows too
)

if [[ $# -gt 0 ]]; then
  packages=("$@")
fi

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
