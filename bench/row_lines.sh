#!/usr/bin/env bash
# usage: bench/row_lines.sh BUILD [RUNS]
#
# Whole-process times of one row of 1,000,000 displaced lines with names drawn from three:
# bench/place_lines and "vondrel row" of the same row, beside the one-off mawk script that they
# are compared with (bench/place_lines.awk), interleaved so that a busy machine weighs on each
# alike. Prints each run, the medians, and how many times the script's median elapsed time each
# median is. BUILD is the build folder.
set -euo pipefail
build=${1:?usage: bench/row_lines.sh BUILD [RUNS]}
runs=${2:-9}
here=$(dirname "$0")
source "$here/measure.sh"
for run in $(seq "$runs"); do
  measure place_lines "$build/bench/place_lines" 0 999999 1 0 10 2 a b c
  measure row "$build/vondrel" row --to 999999 --interval 1 --displace 2 --name a --name b \
    --name c --seed 1
  measure mawk mawk -v n=1000000 -f "$here/place_lines.awk"
done
medians place_lines row mawk
script=$(median <<<"${seconds[mawk]}")
for name in place_lines row; do
  awk -v name="$name" -v own="$(median <<<"${seconds[$name]}")" -v script="$script" \
    'BEGIN { printf "%s: %.1f times as fast as the script, %.1f ns a line\n", name, script / own, own * 1000 }'
done
