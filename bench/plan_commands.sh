#!/usr/bin/env bash
# usage: bench/plan_commands.sh VONDREL [RUNS]
#
# Whole-process times of the commands that keep clear, interleaved as bench/shape_commands.sh
# does:
# - "scatter": 100,000 objects of three footprints (2, 5 and 10) over a 10,000 x 10,000 area,
#   keeping clear of a scene of 100,000 houses;
# - "village": vondrel plan of examples/village.json;
# - "path" and "path-avoid": 1,000,000 objects along a 50-point path, without and with --avoid of
#   the same 100,000 houses, whose footprint (6) is given, so that each object is tested against
#   them.
# Prints each run's elapsed seconds, processor seconds and peak memory, then the medians.
set -euo pipefail
program=${1:?usage: bench/plan_commands.sh VONDREL [RUNS]}
runs=${2:-5}
here=$(cd "$(dirname "$0")/.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
square=(--point 0:0 --point 10000:0 --point 10000:10000 --point 0:10000)
"$program" scatter "${square[@]}" --min-distance 20 --count 100000 --seed 7 --name house \
  --separator . --output "$work/houses.txt"
points=()
for i in $(seq 0 49); do
  points+=(--point "$((i * 1000)):$(((i % 2) * 100 + 5000))")
done
source "$(dirname "$0")/measure.sh"
names=(--name bush --name shrub --name oak --footprint bush=2 --footprint shrub=5
  --footprint oak=10 --footprint house=6)
for run in $(seq "$runs"); do
  measure scatter "$program" scatter "${square[@]}" --min-distance 4 --count 100000 "${names[@]}" \
    --avoid "$work/houses.txt" --seed 1 --separator .
  measure village "$program" plan "$here/examples/village.json" --separator .
  measure path "$program" path "${points[@]}" --number 1000000 --seed 1 --name pine --separator .
  measure path-avoid "$program" path "${points[@]}" --number 1000000 --seed 1 --name pine \
    --footprint house=6 --avoid "$work/houses.txt" --separator .
done
medians scatter village path path-avoid
