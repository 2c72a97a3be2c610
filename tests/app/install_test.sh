#!/usr/bin/env bash
# Installs the build into a temporary DESTDIR as a package would and checks what arrives: every
# file in its place, the desktop entry and the AppStream metadata valid for the desktop's own
# validators, the icons at their sizes, the manual page readable, and the program run from there.
# usage: install_test.sh BUILD_FOLDER APP_ID VERSION
set -euo pipefail
build=$1
id=$2
version=$3
dest=$(mktemp -d)
trap 'rm -rf "$dest"' EXIT

fail() { echo "FAIL: $*" >&2; exit 1; }

DESTDIR=$dest cmake --install "$build" --prefix /usr >"$dest/install.log" ||
  fail "install: $(cat "$dest/install.log")"
root=$dest/usr
desktop=$root/share/applications/$id.desktop
metainfo=$root/share/metainfo/$id.metainfo.xml
for file in bin/vondrel "share/applications/$id.desktop" "share/metainfo/$id.metainfo.xml" \
  "share/icons/hicolor/scalable/apps/$id.svg" "share/icons/hicolor/48x48/apps/$id.png" \
  "share/icons/hicolor/256x256/apps/$id.png" share/man/man1/vondrel.1.gz \
  share/doc/vondrel/examples/trees.qvl share/doc/vondrel/examples/walls.txt \
  share/doc/vondrel/examples/village.json share/doc/vondrel/examples/village-scene.txt \
  "share/mime/packages/$id.xml"; do
  [[ -f $root/$file ]] || fail "$file was not installed"
done

# The window's module, which the program loads from its place relative to bin/.
module=$(find "$root/libexec" -path '*/vondrel/vondrel_window.so' 2>/dev/null | head -n 1)
[[ -n $module ]] || fail "the window module was not installed"

# Hints count as findings too: the validators must have nothing to say.
report=$(desktop-file-validate "$desktop" 2>&1) || fail "desktop-file-validate: $report"
[[ -z $report ]] || fail "desktop-file-validate: $report"
report=$(appstreamcli validate --no-net "$metainfo" 2>&1) || fail "appstreamcli: $report"
echo "$report"
grep -qx "Exec=vondrel %f" "$desktop" || fail "the desktop entry does not start vondrel with a file"
grep -qx "MimeType=application/x-vondrel-objects-list;application/x-vondrel-plan;" "$desktop" ||
  fail "the desktop entry does not take objects list files and plan files"
# The types as the desktop's database reads them: *.qvl names an objects list file, *.qvp a plan,
# which a program that knows no plans may still show as the JSON it is.
report=$(update-mime-database "$root/share/mime" 2>&1) || fail "update-mime-database: $report"
for glob in "application/x-vondrel-objects-list:*.qvl" "application/x-vondrel-plan:*.qvp"; do
  grep -qxF "50:$glob" "$root/share/mime/globs2" ||
    fail "no $glob: $(cat "$root/share/mime/globs2")"
done
for parent in "application/x-vondrel-objects-list text/plain" \
  "application/x-vondrel-plan application/json"; do
  grep -qxF "$parent" "$root/share/mime/subclasses" ||
    fail "not a sub-class: $parent: $(cat "$root/share/mime/subclasses")"
done
grep -qF "<comment>Vondrel plan</comment>" "$root/share/mime/application/x-vondrel-plan.xml" ||
  fail "the plan type has no comment"
for type in application/x-vondrel-objects-list application/x-vondrel-plan; do
  grep -qF "<mediatype>$type</mediatype>" "$metainfo" || fail "the metadata does not provide $type"
done
# What a file manager does with a double click, as GLib's own lookup answers it in a desktop that
# sees only the system and this install: each file's type, then the program that opens the type.
# The desktop's index of types is made as the package's triggers make it.
report=$(update-desktop-database "$root/share/applications" 2>&1) ||
  fail "update-desktop-database: $report"
printf '2\r\npine\r\noak\r\n' >"$dest/trees.qvl"
printf '{"vondrel-plan": 1, "shapes": []}\n' >"$dest/village.qvp"
desktop_env=(env -i PATH="$root/bin:/usr/bin:/bin" XDG_DATA_HOME="$dest/none"
  XDG_CONFIG_HOME="$dest/none" XDG_CONFIG_DIRS="$dest/none" XDG_DATA_DIRS="$root/share:/usr/share")
for file in "trees.qvl application/x-vondrel-objects-list" "village.qvp application/x-vondrel-plan"; do
  read -r name type <<<"$file"
  found=$("${desktop_env[@]}" gio info -a standard::content-type "$dest/$name" 2>&1 |
    sed -n 's/^ *standard::content-type: //p')
  [[ $found == "$type" ]] || fail "$name is of the type '$found', not $type"
  opener=$("${desktop_env[@]}" gio mime "$type" 2>&1) || fail "gio mime $type: $opener"
  [[ ${opener%%$'\n'*} == *": $id.desktop" ]] || fail "$type does not open with $id.desktop: $opener"
done
grep -qx "Icon=$id" "$desktop" || fail "the desktop entry names another icon"
grep -q "<release version=\"$version\"" "$metainfo" || fail "no release $version in the metadata"
grep -q "<launchable type=\"desktop-id\">$id.desktop</launchable>" "$metainfo" ||
  fail "the metadata does not launch the desktop entry"
grep -q "<screenshot type=\"default\">" "$metainfo" || fail "no screenshot in the metadata"

# A PNG's width and height stand big-endian in its header, from byte 16 on.
for size in 48 256; do
  png=$root/share/icons/hicolor/${size}x${size}/apps/$id.png
  read -r width height < <(od -An -tu4 --endian=big -j16 -N8 "$png")
  [[ "$width x $height" == "$size x $size" ]] || fail "the $size px icon is $width x $height"
done

page=$(MANWIDTH=80 man --warnings -E UTF-8 -l "$root/share/man/man1/vondrel.1.gz" 2>&1 >/dev/null)
[[ -z $page ]] || fail "man: $page"
zcat "$root/share/man/man1/vondrel.1.gz" | grep -q "\"vondrel $version\"" ||
  fail "the manual page does not carry version $version"

# The installed program needs nothing from the build folder.
[[ $(env -i PATH=/usr/bin:/bin "$root/bin/vondrel" --version | head -n 1) == "vondrel $version" ]] ||
  fail "the installed program does not answer --version"
[[ $(env -i PATH=/usr/bin:/bin "$root/bin/vondrel" row --to 0 --from 1) == "" ]] ||
  fail "the installed program does not run a row"
# The examples as the manual page uses them.
[[ $(cd "$root/share/doc/vondrel/examples" && env -i PATH=/usr/bin:/bin "$root/bin/vondrel" \
  row --to 20 --list trees.qvl --seed 1 | wc -l) == 3 ]] || fail "the example list does not make a row"
env -i PATH=/usr/bin:/bin "$root/bin/vondrel" walls "$root/share/doc/vondrel/examples/walls.txt" \
  --output - | grep -q '^1,0,0,2049,3,10,20,30,40,0,131072' || fail "the example wall file is not cleared"
# The example plan finds its scene beside it, wherever it is run from.
shapes=$(env -i PATH=/usr/bin:/bin "$root/bin/vondrel" plan \
  "$root/share/doc/vondrel/examples/village.json" --list-shapes --separator . |
  awk -F'\t' '{ printf "%s:%s ", $1, $2 }')
[[ $shapes == "road:keep-out path avenue:closed path forest:area " ]] ||
  fail "the example plan lists its shapes as: $shapes"
echo "installed into $dest and validated"
