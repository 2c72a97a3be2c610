#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each for SECONDS (default 20), starting from
# the seeds in fuzz/corpus/. Findings are left in build-fuzz/ as crash-* files.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-20}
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

for target in "$build"/fuzz/*_fuzz; do
  name=$(basename "$target")
  corpus="$build/corpus/$name"
  mkdir -p "$corpus"
  echo "fuzzing $name for ${seconds}s"
  log="$build/$name.log"
  if ! (cd "$build" && "../$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
      -print_final_stats=1 "corpus/$name" "../fuzz/corpus/$name") >"$log" 2>&1; then
    cat "$log"
    echo "$name found a fault; the input is in $build/crash-*" >&2
    exit 1
  fi
  grep -E '^(Done|stat::(number_of_executed_units|new_units_added|peak_rss_mb))' "$log"
done
