#!/usr/bin/env bash
# Builds every test again with AddressSanitizer and UndefinedBehaviorSanitizer and runs them; then
# the core's tests with ThreadSanitizer, for the wall clearer's writer thread.
set -euo pipefail
cd "$(dirname "$0")/.."
build=build-asan

cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Debug -DVONDREL_SANITIZE=ON -DVONDREL_WERROR=ON \
  -DVONDREL_BENCHMARKS=OFF >/dev/null
cmake --build "$build" -j "$(nproc)"
ctest --test-dir "$build" --output-on-failure -j "$(nproc)"

build=build-tsan
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVONDREL_THREAD_SANITIZE=ON \
  -DVONDREL_WERROR=ON -DVONDREL_GUI=OFF -DVONDREL_BENCHMARKS=OFF >/dev/null
cmake --build "$build" -j "$(nproc)"
TSAN_OPTIONS=halt_on_error=1 ctest --test-dir "$build" --output-on-failure -j "$(nproc)"
