#!/usr/bin/env bash
# Installs what the Windows pass needs beyond scripts/install-deps.sh: the MinGW-w64 cross compiler,
# Wine to run its programs, GoogleTest's sources to build for it, Ninja and dpkg-source for Qt for
# Windows, NSIS and zip for the installer and the zip, and what draws the icon and drives the window
# under Wine. Kept apart so that `make run` and `make test` stay light; does nothing when all are
# present.
set -euo pipefail
exec "$(dirname "$0")/install-deps.sh" g++-mingw-w64-x86-64-posix wine64 googletest cmake make \
  ninja-build dpkg-dev nsis zip imagemagick librsvg2-bin xvfb xdotool fonts-liberation2
