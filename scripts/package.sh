#!/usr/bin/env bash
# Builds the Debian package in the build folder (BUILD, default build) and checks it with
# lintian (any warning fails) and with tests/app/package_test.sh, which installs it where it runs
# as root. Prints the package's path at the end.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${BUILD:-build}

scripts/install-deps.sh
[[ -f $build/CMakeCache.txt ]] || cmake -S . -B "$build"
cmake --build "$build" -j "$(nproc)"
rm -f "$build"/vondrel_*.deb
(cd "$build" && cpack -G DEB)
debs=("$build"/vondrel_*.deb)
[[ ${#debs[@]} -eq 1 && -f ${debs[0]} ]] || { echo "package: no .deb was made" >&2; exit 1; }

dpkg-deb --info "${debs[0]}" | sed -n 's/^ Depends:/package depends on:/p'
# lintian warns when it runs as root, as CI does; that is no finding about the package.
lintian --fail-on error,warning --info "${debs[0]}" 2> >(grep -v 'running with root privileges' >&2)
tests/app/package_test.sh "${debs[0]}"
echo "package: ${debs[0]} (lintian: no errors, no warnings)"
