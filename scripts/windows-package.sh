#!/usr/bin/env bash
# usage: scripts/windows-package.sh BUILD
# From a Windows build folder: the install folder with its DLLs stripped, a check that every DLL
# that a program or a shipped DLL imports is shipped or is Windows' own, then the installer
# vondrel-VERSION-win64-setup.exe and the portable vondrel-VERSION-win64.zip in BUILD.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "$1" && pwd)
"$root/scripts/install-deps.sh" nsis zip binutils-mingw-w64-x86-64

version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
name=vondrel-$version-win64
stage=$build/$name
rm -rf "$stage"
cmake --install "$build" --prefix "$stage" >/dev/null
find "$stage" -iname '*.dll' -o -iname '*.exe' -o -iname '*.com' | xargs x86_64-w64-mingw32-strip --strip-unneeded

# What Windows itself brings (System32); anything else imported must be in the folder.
system_dlls=$(echo advapi32.dll authz.dll bcrypt.dll comdlg32.dll crypt32.dll d3d11.dll d3d9.dll \
  dwmapi.dll dwrite.dll dxgi.dll gdi32.dll imm32.dll kernel32.dll mpr.dll msvcrt.dll \
  netapi32.dll ntdll.dll ole32.dll oleaut32.dll setupapi.dll shcore.dll shell32.dll shlwapi.dll \
  user32.dll userenv.dll uxtheme.dll version.dll winmm.dll ws2_32.dll wtsapi32.dll | tr ' ' '\n')
shipped=$(find "$stage" -maxdepth 1 -iname '*.dll' -printf '%f\n' | tr 'A-Z' 'a-z')
missing=()
while IFS= read -r binary; do
  while IFS= read -r import; do
    lower=${import,,}
    grep -qx "$lower" <<<"$system_dlls" && continue
    [[ $lower == api-ms-win-* ]] && continue
    grep -qx "$lower" <<<"$shipped" || missing+=("${binary#"$stage"/} imports $import")
  done < <(x86_64-w64-mingw32-objdump -p "$binary" | sed -n 's/^\s*DLL Name: //p')
done < <(find "$stage" -iname '*.dll' -o -iname '*.exe' -o -iname '*.com')
if [[ ${#missing[@]} -gt 0 ]]; then
  printf 'windows-package: not shipped: %s\n' "${missing[@]}" >&2
  exit 1
fi
echo "windows-package: every import of $(find "$stage" -iname '*.dll' -o -iname '*.exe' -o -iname '*.com' | wc -l) files is shipped or Windows' own"

# The installer's file lists: each file by name, so that the uninstaller removes only those.
lists=$build/nsis
mkdir -p "$lists"
: >"$lists/install.nsh"
: >"$lists/uninstall.nsh"
while IFS= read -r folder; do
  relative=${folder#"$stage"}
  windows=${relative//\//\\}
  echo "SetOutPath \"\$INSTDIR$windows\"" >>"$lists/install.nsh"
  while IFS= read -r file; do
    echo "File \"$file\"" >>"$lists/install.nsh"
    echo "Delete \"\$INSTDIR$windows\\$(basename "$file")\"" >>"$lists/uninstall.nsh"
  done < <(find "$folder" -maxdepth 1 -type f | sort)
  [[ -n $relative ]] && echo "RMDir \"\$INSTDIR$windows\"" >>"$lists/uninstall.nsh"
done < <(find "$stage" -type d | sort)
size_kb=$(du -sk "$stage" | cut -f1)

installer=$build/$name-setup.exe
makensis -V2 -DVERSION="$version" -DOUTFILE="$installer" -DFILES="$lists/install.nsh" \
  -DUNFILES="$lists/uninstall.nsh" -DICON="$build/packaging/org.quelvane.vondrel.ico" \
  -DSIZE_KB="$size_kb" "$root/packaging/windows/vondrel.nsi"
rm -f "$build/$name.zip"
(cd "$build" && zip -qr -X "$name.zip" "$name")
echo "windows-package: $(du -sh "$stage" | cut -f1) of files; $(du -h "$installer" | cut -f1) $installer; $(du -h "$build/$name.zip" | cut -f1) $build/$name.zip"
