#!/usr/bin/env bash
# usage: bench/shape_commands.sh VONDREL [RUNS]
#
# Whole-process times of the commands that place many objects, interleaved so that a busy machine
# weighs on each alike: "vondrel path" of 1,000,000 objects along a 50-point path beside
# "vondrel row" of 1,000,000 lines, and "vondrel scatter" over a 10,000 x 10,000 area at minimum
# distance 10. The row keeps its default side, 0 to 10, so that its Y varies as the path's
# does. Prints each run's elapsed seconds, processor seconds (user and system) and peak
# memory, then the medians; on a shared machine the processor seconds are the steadier figure.
set -euo pipefail
program=${1:?usage: bench/shape_commands.sh VONDREL [RUNS]}
runs=${2:-5}
points=()
for i in $(seq 0 49); do
  points+=(--point "$((i * 1000)):$(((i % 2) * 100))")
done
source "$(dirname "$0")/measure.sh"
for run in $(seq "$runs"); do
  measure row "$program" row --to 999999 --interval 1 --seed 1 --name pine
  measure path "$program" path "${points[@]}" --number 1000000 --angle-along --seed 1 --name pine
  measure scatter "$program" scatter --point 0:0 --point 10000:0 --point 10000:10000 \
    --point 0:10000 --min-distance 10 --seed 1 --name pine
done
medians row path scatter
