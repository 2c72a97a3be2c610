#!/usr/bin/env bash
# usage: scripts/windows.sh [LINUX_BUILD]
# The Windows pass: Qt for Windows (built once a machine by scripts/windows-qt.sh), then the whole
# program and its tests cross-built with MinGW-w64 and run under Wine through ctest: the core's
# tests, the window's Qt tests on the offscreen platform, the command-line test and a table of
# command lines compared byte for byte with the Linux build in LINUX_BUILD (default build), and
# the window's end-to-end test. Then the installer and the zip, installed and removed under Wine.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-windows-deps.sh

root=$PWD
build=${VONDREL_WINDOWS_BUILD:-build-windows}
host=$(cd "${1:-build}" && pwd)
toolchain=$root/cmake/mingw-w64-x86_64.cmake
jobs=$(nproc)

start=$SECONDS
scripts/windows-qt.sh
qt=$(scripts/windows-qt.sh --prefix)
echo "windows: Qt for Windows ready after $((SECONDS - start)) s"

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
# The test programs find Qt's DLLs and the compiler's run-time DLLs on Wine's search path.
to_windows() { echo "Z:${1//\//\\}"; }
runtime=$(dirname "$(x86_64-w64-mingw32-g++-posix -print-file-name=libstdc++-6.dll)")
pthread=$(dirname "$(x86_64-w64-mingw32-g++-posix -print-file-name=libwinpthread-1.dll)")
export WINEPATH="$(to_windows "$qt/bin");$(to_windows "$runtime");$(to_windows "$pthread")"
if [[ ! -f $WINEPREFIX/system.reg ]]; then
  echo "windows: making the Wine prefix"
  "$wine" wineboot --init >/dev/null 2>&1
  "$wineserver" -w # the prefix is whole once the first server has ended
fi
# One server for the whole run, ended with the script. Without it each program may start a server
# that ends as soon as no program is left, and a program started just then fails at once with "wine
# client error:0: recvmsg: Connection reset by peer". A server left running in this prefix (by a
# program run by hand) would make -p refuse silently and the tests meet that race, so it is ended
# first, and a refused -p fails the pass.
"$wineserver" -k 2>/dev/null || true
"$wineserver" -w
"$wineserver" -p
trap '"$wineserver" -k 2>/dev/null || true' EXIT
# Wine's own services start with the first program; started here, they hold no test's output open.
"$wine" wineboot >/dev/null 2>&1 </dev/null

# The tests are discovered and run through Wine as the emulator of the cross build. The program
# shares the C++ run-time DLL of Qt's DLLs rather than linking its own in.
cmake -S . -B "$build" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_FIND_ROOT_PATH="$qt" -DQT_HOST_PATH=/usr \
  -DCMAKE_EXE_LINKER_FLAGS="" -DVONDREL_BENCHMARKS=OFF -DVONDREL_WERROR=ON \
  -DVONDREL_HOST_BUILD="$host" \
  -DGTest_DIR="$gtest/install/lib/cmake/GTest" -DCMAKE_CROSSCOMPILING_EMULATOR="$wine" >/dev/null
cmake --build "$build" -j "$jobs"
# Now and then, at about one start in a thousand, Wine does not start a test program at all: it
# fails within a tenth of a second, having printed nothing. Such a test alone is run once more, and
# named; any other failure fails the pass, as does one that fails again.
if ! ctest --test-dir "$build" --output-on-failure -j "$jobs" | tee "$build/ctest.log"; then
  failed=$(grep -E '\*\*\*(Failed|Exception|Timeout)' "$build/ctest.log")
  if grep -qvE '\*\*\*Failed +0\.0[0-9] sec' <<<"$failed"; then
    echo "windows: tests failed" >&2
    exit 1
  fi
  echo "windows: not started by Wine, so run once more:"
  sed 's/^/  /' <<<"$failed"
  ctest --test-dir "$build" --output-on-failure --rerun-failed
fi

scripts/windows-package.sh "$build"
tests/windows/install_test.sh "$build"
echo "windows: the pass took $((SECONDS - start)) s"
