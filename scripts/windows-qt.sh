#!/usr/bin/env bash
# usage: scripts/windows-qt.sh [--prefix]
# Builds Qt (qtbase only) for 64-bit Windows from Debian's own qt6-base source package, of the
# same version as the host Qt, and installs it into a cache folder outside the clone; built once a
# machine, reused after. The folder is keyed by the Qt version and a hash of this recipe, so a
# changed recipe builds anew; VONDREL_WINDOWS_QT names another folder. With --prefix it only
# prints the folder (built or not).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)

version=$(dpkg-query -W -f='${Version}' qt6-base-dev 2>/dev/null || true)
if [[ -z $version ]]; then
  "$root/scripts/install-deps.sh" qt6-base-dev
  version=$(dpkg-query -W -f='${Version}' qt6-base-dev)
fi
upstream=${version%%+*}
recipe=$(cat "$0" "$root/cmake/mingw-w64-x86_64.cmake" | sha256sum | cut -c1-12)
cache=${XDG_CACHE_HOME:-$HOME/.cache}/vondrel
prefix=${VONDREL_WINDOWS_QT:-$cache/qt-$upstream-mingw64-$recipe}

if [[ ${1:-} == --prefix ]]; then
  echo "$prefix"
  exit 0
fi
if [[ -f $prefix/lib/cmake/Qt6/Qt6Config.cmake ]]; then
  echo "windows-qt: reused $prefix"
  exit 0
fi

"$root/scripts/install-deps.sh" g++-mingw-w64-x86-64-posix cmake ninja-build dpkg-dev \
  qt6-base-dev qt6-base-dev-tools

# Source packages come from the same archive as the system's binary ones, through a sources file
# of our own that differs from debian.sources only in its type.
sources=/etc/apt/sources.list.d/vondrel-deb-src.sources
if [[ ! -f $sources ]]; then
  sudo=()
  [[ $(id -u) -ne 0 ]] && sudo=(sudo)
  sed 's/^Types:.*/Types: deb-src/' /etc/apt/sources.list.d/debian.sources |
    "${sudo[@]}" tee "$sources" >/dev/null
  "${sudo[@]}" apt-get update -q
fi

work=$cache/qt-$upstream-mingw64-$recipe.work
rm -rf "$work"
mkdir -p "$work"
cd "$work"
echo "windows-qt: fetching qt6-base $version"
apt-get source -q "qt6-base=$version" >source.log 2>&1 || { cat source.log; exit 1; }
src=$(find . -maxdepth 1 -type d -name 'qt6-base-*' | head -1)

# Off: what the program does not use, and three traps of the cross build. Debian strips the
# wintab headers for their licence (tablet events); OpenGL stays half on unless all three are
# off; qwindows.dll misses QWindowsDirectWriteFontDatabase unless DirectWrite 3 is off.
# Accessibility stays on: Windows screen readers reach the window through it.
echo "windows-qt: configuring"
start=$SECONDS
cmake -S "$src" -B build -G Ninja \
  -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64-x86_64.cmake" \
  -DCMAKE_BUILD_TYPE=Release -DBUILD_SHARED_LIBS=ON -DCMAKE_INSTALL_PREFIX="$prefix.partial" \
  -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
  -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF \
  -DFEATURE_sql=OFF -DFEATURE_network=OFF -DFEATURE_dbus=OFF -DFEATURE_printsupport=OFF \
  -DFEATURE_concurrent=OFF -DFEATURE_xml=OFF -DFEATURE_direct2d=OFF \
  -DFEATURE_androiddeployqt=OFF -DFEATURE_qmake=OFF \
  -DFEATURE_tabletevent=OFF \
  -DINPUT_opengl=no -DFEATURE_opengl=OFF -DFEATURE_opengl_dynamic=OFF \
  -DFEATURE_directwrite3=OFF >configure.log 2>&1 || { tail -50 configure.log; exit 1; }
echo "windows-qt: building (about 50 minutes on two cores)"
cmake --build build -j "$(nproc)" >build.log 2>&1 || { tail -50 build.log; exit 1; }
rm -rf "$prefix.partial"
cmake --install build >install.log 2>&1 || { tail -50 install.log; exit 1; }
# Renamed whole at the end, so that a stopped build never leaves a folder that looks finished.
rm -rf "$prefix"
mv "$prefix.partial" "$prefix"
cd /
rm -rf "$work"
echo "windows-qt: built $prefix in $(((SECONDS - start) / 60)) min"
