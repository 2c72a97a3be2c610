#!/usr/bin/env bash
# usage: bench/wall_commands.sh BUILD [RUNS] [FOLDER] [OUTPUTS]
#
# Whole-process times of the wall clearer beside cat on two 200 MB wall files, made in a new folder
# under FOLDER (default /tmp) and removed afterwards:
# - "walls": records as bench/wall_bench.cpp makes them, a fifth of them walls of kind 2049, so
#   that about one line in eleven is cleared and the runs of unchanged lines are short;
# - "sparse": the same with one wall in five hundred records, so that the runs are long.
# For each file, interleaved RUNS times (default 7): cat IN > OUT, BUILD/bench/wall_clear IN OUT and
# BUILD/vondrel walls IN --output OUT. OUTPUTS says what each finds at OUT:
# - "over" (the default): the output of its run before, as on a second clearing at once. cat's
#   old output is then still in memory only, while the clearer's, renamed over an old one, was
#   written out on its way, so that the clearer alone frees an old file's disk blocks;
# - "on-disk": the same, with every file written out first (sync, not timed), as on a clearing
#   some time after the last, where both free the old file's blocks;
# - "new": nothing, the outputs removed and the disk synced before each command, untimed.
# Prints each run's elapsed seconds, processor seconds and peak memory, then the medians.
set -euo pipefail
build=${1:?usage: bench/wall_commands.sh BUILD [RUNS] [FOLDER] [OUTPUTS]}
runs=${2:-7}
outputs=${4:-over}
case $outputs in
  over | on-disk | new) ;;
  *) echo "OUTPUTS is over, on-disk or new, not $outputs" >&2 && exit 2 ;;
esac
work=$(mktemp -d "${3:-/tmp}/vondrel-walls.XXXXXX")
trap 'rm -rf "$work"' EXIT
source "$(dirname "$0")/measure.sh"

# wall_file PERMILLE FILE: records of wall_bench.cpp's short kind, PERMILLE of 1000 of kind 2049,
# the others of kinds 2000 to 2009, which no rule changes.
wall_file() {
  awk -v permille="$1" -v bytes=$((200 << 20)) 'BEGIN {
    srand(3)
    for (written = 0; written < bytes; written += length(line)) {
      kind = rand() * 1000 < permille ? 2049 : 2000 + int(rand() * 10)
      last = rand() < 0.5 ? "0" : int(rand() * 100001) - 50000
      line = (written % 9973) "," (int(rand() * 100001) - 50000) "," \
        (int(rand() * 100001) - 50000) "," kind "," int(rand() * 10) ",wall_" int(rand() * 10) \
        "," (int(rand() * 100001) - 50000) ",0,128,1," last "\r\n"
      printf "%s", line
    }
  }' >"$2"
}

# prepare OUT: what the command about to run finds at its output OUT, made ready untimed.
prepare() {
  case $outputs in
    on-disk) sync ;;
    new) rm -f "$1" && sync ;;
  esac
}

for file in walls sparse; do
  input=$work/in-$file.txt
  wall_file "$([[ $file == walls ]] && echo 200 || echo 2)" "$input"
  for run in $(seq "$runs"); do
    prepare "$work/out-cat.txt"
    measure "cat-$file" sh -c 'cat "$1" >"$2"' sh "$input" "$work/out-cat.txt"
    prepare "$work/out-wall_clear.txt"
    measure "wall_clear-$file" "$build/bench/wall_clear" "$input" "$work/out-wall_clear.txt"
    prepare "$work/out-walls.txt"
    measure "walls-$file" "$build/vondrel" walls "$input" --output "$work/out-walls.txt"
  done
  cmp "$work/out-wall_clear.txt" "$work/out-walls.txt"
  rm "$work"/*.txt
done
medians cat-walls wall_clear-walls walls-walls cat-sparse wall_clear-sparse walls-sparse
