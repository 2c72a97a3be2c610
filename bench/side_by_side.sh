#!/usr/bin/env bash
# usage: bench/side_by_side.sh [BUILD] [RUNS]
#
# The program beside the simplest tools on this machine, interleaved in one run, medians of RUNS
# (default 9) rounds; BUILD is the build folder (default build):
# - start-up: `vondrel --version` against `seq 1`, each timed over a batch of 200 starts;
# - the engine: a row of 1,000,000 displaced objects of three names by `bench/place_lines` and by
#   `vondrel row`, against bench/place_lines.awk under mawk making the same kind of lines, all to
#   /dev/null;
# - the wall clearer: `bench/wall_clear` and `vondrel walls` on a 200 MB wall file, most of whose
#   lines stay as they are, against `cat` copying it, each into a file beside it.
# Prints every measurement, the medians, and the ratios the project aims at.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:-build}" && pwd)
runs=${2:-9}
vondrel=$build/vondrel
work=$(mktemp -d "${TMPDIR:-/var/tmp}/side-by-side.XXXXXX")
trap 'rm -rf "$work"' EXIT
source "$here/measure.sh"

# measure_batch NAME COUNT COMMAND...: COUNT starts of the command in one timed loop; the times
# kept are those of one start.
measure_batch() {
  local name=$1 count=$2
  shift 2
  local out start end user system
  start=$(date +%s%N)
  out=$({ /usr/bin/time -f '%U %S' bash -c 'for ((i = 0; i < $0; ++i)); do "$@" >/dev/null; done' \
    "$count" "$@"; } 2>&1 | tail -1)
  end=$(date +%s%N)
  read -r user system <<<"$out"
  seconds[$name]+="$(awk -v ns=$((end - start)) -v n="$count" 'BEGIN { printf "%.6f", ns / 1e9 / n }') "
  processor[$name]+="$(awk -v u="$user" -v s="$system" -v n="$count" 'BEGIN { printf "%.6f", (u + s) / n }') "
  memory[$name]+="0 "
  echo "$name: $count starts"
}

# 200 MB of wall records of about 51 bytes, one in ten of the kind whose Last is cleared.
mawk -v bytes=$((200 * 1024 * 1024)) 'BEGIN {
  srand(1)
  while (written < bytes) {
    kind = rand() < 0.1 ? 2049 : 2000 + int(rand() * 40)
    line = sprintf("%d,%d,%d,%d,%d,wall,a,b,c,d,%d\r\n", n++ % 9973, int(rand() * 100000),
                   int(rand() * 100000), kind, int(rand() * 4), int(rand() * 2))
    printf "%s", line
    written += length(line)
  }
}' >"$work/walls.txt"
row=(0 999999 1 0 10 2 a b c)
for run in $(seq "$runs"); do
  echo "round $run"
  measure_batch seq 200 seq 1
  measure_batch version 200 "$vondrel" --version
  measure mawk mawk -v n=1000000 -f "$here/place_lines.awk"
  measure place_lines "$build/bench/place_lines" "${row[@]}"
  measure row "$vondrel" row --from 0 --to 999999 --interval 1 --side-from 0 --side-to 10 \
    --displace 2 --name a --name b --name c --separator .
  measure cat sh -c 'cat "$0" >"$1"' "$work/walls.txt" "$work/copy.txt"
  measure wall_clear "$build/bench/wall_clear" "$work/walls.txt" "$work/wall2.txt"
  measure walls "$vondrel" walls "$work/walls.txt" --output "$work/walls2.txt"
done
medians seq version mawk place_lines row cat wall_clear walls

med() { median <<<"${seconds[$1]}"; }
cpu() { median <<<"${processor[$1]}"; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }
echo
echo "vondrel --version: $(ratio "$(med version)" "$(med seq)")x seq 1 elapsed," \
  "$(ratio "$(cpu version)" "$(cpu seq)")x processor (goal: at most 1.5x)"
echo "vondrel row: $(ratio "$(med row)" "$(med place_lines)")x place_lines elapsed (goal: at most 1.05x)"
for name in place_lines row; do
  echo "$name: $(awk -v s="$(med $name)" 'BEGIN { printf "%.1f", s * 1e9 / 1e6 }') ns a line" \
    "elapsed (goal: at most 40), $(ratio "$(med mawk)" "$(med $name)")x mawk's speed (goal: at least 14x)"
done
for name in wall_clear walls; do
  echo "$name: $(ratio "$(med cat)" "$(med $name)")x cat's speed elapsed (goal: at least 0.8x)"
done
