#!/usr/bin/env bash
# The command line on Linux and the Windows build under Wine, given the same arguments and seed:
# the same standard output, standard error, exit status and output files, byte for byte.
# usage: same_bytes.sh LINUX_PROGRAM WINDOWS_PROGRAM   (Wine's environment set by the caller)
set -euo pipefail
linux=$1
windows=$2
wine=${VONDREL_WINE:-wine}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; failed=1; }
failed=0

# The inputs: a list file of 8-bit names (Windows-1252: "Bäume", "Größe", "naïve"), and a wall
# file with records to clear, to keep, and one that ends the command with an error.
printf '3\r\nB\xe4ume\r\nGr\xf6\xdfe\r\nna\xefve\r\n' >"$work/trees.qvl"
printf '1,a,b,2049,3,c,d,e,f,g,0\r\n1,a,b,2050,3,c,d,e,f,g,007\r\n,,,2049,3,,,,,,0\r\n' >"$work/walls.txt"
printf '1,a,b,2049,3,c,d,e,f,g,0\r\nabc\r\n1,a,b,2049,3,c,d,e,f,g,0\r\n' >"$work/bad-walls.txt"
# An area with a hole, for the scatter.
printf '# a wood\n0 0\n400 0\n400 300\n0 300\n\n150 100\n250 100\n250 200\n150 200\n' >"$work/wood.txt"

# A scene of houses and a road to keep clear of, and the example plan with its scene.
printf 'obj 3 50.00 20.00 0.01 0.00 0.0 0.0 0.0 house\r\nobj 3 120.00 40.00 0.01 0.00 0.0 0.0 0.0 house\r\nobj 3 300.00 250.00 0.01 0.00 0.0 0.0 0.0 well\r\n' >"$work/scene.txt"
printf '# vondrel path\n0 150\n400 170\n' >"$work/road.txt"
examples=$(cd "$(dirname "$0")/../../examples" && pwd)
cp "$examples/village.json" "$examples/village-scene.txt" "$work"/
printf '{"vondrel-plan": 1, "shapes": [{"kind": "area", "rings": [[[0, 0], [1, 0], [0, 1]]], "settings": {"min-distance": 0}}]}' >"$work/bad.json"

# One command a line, run in a folder of its own on each side.
cases=(
  "row --seed 1"
  "row --seed 7 --from 0 --to 100 --interval 7.5 --side-from 3 --side-to -4"
  "row --seed 7 --number 13 --to 1e3 --side-to 1/3"
  "row --seed 42 --number 25 --displace 12.5 --name pine --name birch --name oak"
  "row --seed 4294967295 --displace 3 --list trees.qvl --to 50"
  "row --seed 3 --interval 0.1 --to 2 --angle 45,5 --separator ,"
  "row --seed 3 --to 20 --separator ; --lf"
  "row --seed 9 --to 30 --output out.txt --name x"
  "row --from m"
  "row --to 1e400"
  "row --interval 0"
  "row --seed 5 --to 10 --angle 1e309"
  "row --list missing.qvl"
  "row --seed 12 --unknown"
  "path --seed 5 --point 0:0 --point 100:50 --point 200:0 --interval 7 --angle-along --angle-random 0:30 --displace 2 --name a --name b"
  "path --seed 2 --point 0:0 --point 10:0 --point 10:10 --closed --number 9 --angle-along"
  "path --seed 8 --point 0:0 --point 333:0 --point 333:1e3 --interval 13 --fit --offset 2,5 --separator ,"
  "scatter --seed 11 --point 0:0 --point 300:0 --point 300:200 --point 0:200 --min-distance 12 --angle-random 0:360"
  "scatter --seed 3 --points wood.txt --min-distance 5 --displace 1 --list trees.qvl"
  "scatter --point 0:0 --point 10:10 --point 10:0 --point 0:10 --min-distance 1"
  "path --seed 4 --point 0:0 --point 300:0 --point 300:80 --interval 3 --name post --name lamp --footprint lamp=2 --footprint house=8 --avoid scene.txt"
  "scatter --seed 6 --points wood.txt --min-distance 6 --name oak --name bush --footprint oak=5 --footprint bush=1.5 --weight oak=2 --avoid scene.txt --keep-out road.txt --keep-out-width 6 --angle-random 0:360 --displace 2"
  "scatter --seed 9 --points wood.txt --min-distance 3 --count 40 --name oak --footprint oak=2 --avoid scene.txt"
  "plan village.json"
  "plan village.json --list-shapes --seed-offset 3"
  "plan bad.json --output out.txt"
  "walls walls.txt --output cleared.txt"
  "walls bad-walls.txt --output cleared.txt"
  "walls missing.txt"
  "--version"
  "--help"
  "row --help"
)

run() { # side program folder arguments...
  local side=$1 program=$2 folder=$3
  shift 3
  mkdir -p "$folder"
  cp "$work"/*.qvl "$work"/*.txt "$work"/*.json "$folder"/
  local status=0
  if [[ $side == windows ]]; then
    local start=$(date +%s%N)
    (cd "$folder" && "$wine" "$program" "$@" >stdout 2>stderr) || status=$?
    # Now and then Wine does not start the program at all: it fails at once, having printed
    # nothing, which no run of the program does. Such a start is said and made once more.
    if [[ $status != 0 && ! -s $folder/stdout && ! -s $folder/stderr &&
      $(($(date +%s%N) - start)) -lt 100000000 ]]; then
      echo "Wine did not start vondrel $* (exit $status in under 0.1 s): once more"
      status=0
      (cd "$folder" && "$wine" "$program" "$@" >stdout 2>stderr) || status=$?
    fi
  else
    (cd "$folder" && "$program" "$@" >stdout 2>stderr) || status=$?
  fi
  echo "$status" >"$folder/status"
}

index=0
for line in "${cases[@]}"; do
  index=$((index + 1))
  read -r -a arguments <<<"$line"
  run linux "$linux" "$work/$index/linux" "${arguments[@]}"
  run windows "$windows" "$work/$index/windows" "${arguments[@]}"
  # Every file either side left behind, its inputs included: an input must not change.
  if ! diff -r "$work/$index/linux" "$work/$index/windows" >"$work/$index/diff" 2>&1; then
    fail "vondrel $line differs:"
    head -n 20 "$work/$index/diff" >&2
  else
    bytes=$(cat "$work/$index/linux/stdout" | wc -c)
    echo "same: vondrel $line (exit $(cat "$work/$index/linux/status"), $bytes bytes out)"
  fi
done
[[ $failed == 0 ]] || exit 1
echo "same bytes on Linux and under Wine for all ${#cases[@]} command lines"
