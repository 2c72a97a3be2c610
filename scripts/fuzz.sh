#!/usr/bin/env bash
# usage: scripts/fuzz.sh [SECONDS] [--merge] [TARGET...]
#
# Builds the libFuzzer targets with clang and runs each (or each TARGET named, such as
# wall_line_fuzz) for SECONDS (default 20), starting from the kept corpus in fuzz/corpus/ and the
# run's own corpus in build-fuzz/corpus/. With --merge, the inputs of the run that reach code the
# kept corpus does not are merged into fuzz/corpus/ (libFuzzer's -merge=1), so that long runs
# accumulate for everyone; commit what it adds. Findings are left in build-fuzz/ as crash-* files.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=20
merge=false
targets=()
for argument in "$@"; do
  case $argument in
    --merge) merge=true ;;
    [0-9]*) seconds=$argument ;;
    *) targets+=("$argument") ;;
  esac
done
build=build-fuzz

# libFuzzer comes with clang only; without it there is nothing this script can build.
if ! command -v clang++ >/dev/null; then
  echo "fuzz.sh: clang++ is not installed; the fuzz targets need clang's libFuzzer" \
    "(scripts/install-deps.sh installs it)" >&2
  exit 1
fi

CXX=clang++ cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVONDREL_FUZZ=ON \
  -DVONDREL_GUI=OFF -DVONDREL_TESTS=OFF -DVONDREL_BENCHMARKS=OFF -DVONDREL_WERROR=ON >/dev/null
cmake --build "$build" -j "$(nproc)"

if [[ ${#targets[@]} -eq 0 ]]; then
  for target in "$build"/fuzz/*_fuzz; do targets+=("$(basename "$target")"); done
fi
for name in "${targets[@]}"; do
  target=$build/fuzz/$name
  [[ -x $target ]] || { echo "fuzz.sh: no target $name" >&2; exit 2; }
  kept=fuzz/corpus/$name
  corpus=$build/corpus/$name
  mkdir -p "$corpus" "$kept"
  echo "fuzzing $name for ${seconds}s"
  log="$build/$name.log"
  if ! (cd "$build" && "../$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
      -print_final_stats=1 "corpus/$name" "../$kept") >"$log" 2>&1; then
    cat "$log"
    echo "$name found a fault; the input is in $build/crash-*" >&2
    exit 1
  fi
  grep -E '^(Done|stat::(number_of_executed_units|new_units_added|peak_rss_mb))' "$log"
  if $merge; then
    before=$(find "$kept" -type f | wc -l)
    "$target" -merge=1 "$kept" "$corpus" >"$build/$name.merge.log" 2>&1
    echo "$name: fuzz/corpus/$name holds $(find "$kept" -type f | wc -l) inputs (was $before)"
  fi
done
