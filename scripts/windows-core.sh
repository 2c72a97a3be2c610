#!/usr/bin/env bash
# Builds the core libraries (core, placement, objects, wall) and their tests for 64-bit Windows
# with MinGW-w64, and runs every one of those tests under Wine through ctest. The window is not
# built: Qt for Windows is not packaged here.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-windows-deps.sh

root=$PWD
build=${VONDREL_WINDOWS_BUILD:-build-windows}
toolchain=$root/cmake/mingw-w64-x86_64.cmake
jobs=$(nproc)

# GoogleTest built for the target from the sources that Debian's libgtest-dev ships, once.
gtest=$root/$build/googletest
if [[ ! -f $gtest/install/lib/cmake/GTest/GTestConfig.cmake ]]; then
  cmake -S /usr/src/googletest -B "$gtest/build" -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
    -DCMAKE_BUILD_TYPE=Release -DBUILD_GMOCK=OFF -DCMAKE_INSTALL_PREFIX="$gtest/install" >/dev/null
  cmake --build "$gtest/build" -j "$jobs"
  cmake --install "$gtest/build" >/dev/null
fi

# Wine's launcher is not on PATH; its prefix lives in the build tree, made on the first start.
wine=$(dpkg -L wine64 | grep -m1 '/wine64$')
wineserver=$(dpkg -L wine64 | grep -m1 '/wineserver64$')
export WINEPREFIX=$root/$build/wine WINEDEBUG=-all WINEARCH=win64
# Without a display nothing may ask to install Wine's .NET or HTML engines.
export WINEDLLOVERRIDES="mscoree,mshtml="
if [[ ! -f $WINEPREFIX/system.reg ]]; then
  echo "windows-core: making the Wine prefix"
  "$wine" wineboot --init >/dev/null 2>&1
  "$wineserver" -w # the prefix is whole once the first server has ended
fi
# One server for the whole run rather than one per test program, ended with the script; one left
# running in this prefix (it refuses a second) serves just as well.
"$wineserver" -p || true
trap '"$wineserver" -k 2>/dev/null || true' EXIT
# Wine's own services start with the first program; started here, they hold no test's output open.
"$wine" wineboot >/dev/null 2>&1 </dev/null

# The tests are discovered and run through Wine as the emulator of the cross build.
cmake -S . -B "$build" -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DVONDREL_GUI=OFF -DVONDREL_BENCHMARKS=OFF -DVONDREL_WERROR=ON \
  -DGTest_DIR="$gtest/install/lib/cmake/GTest" -DCMAKE_CROSSCOMPILING_EMULATOR="$wine" >/dev/null
cmake --build "$build" -j "$jobs"
ctest --test-dir "$build" --output-on-failure -j "$jobs"
