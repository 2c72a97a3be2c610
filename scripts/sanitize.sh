#!/usr/bin/env bash
# Builds every test again with AddressSanitizer and UndefinedBehaviorSanitizer and runs them.
set -euo pipefail
cd "$(dirname "$0")/.."
build=build-asan

cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Debug -DVONDREL_SANITIZE=ON -DVONDREL_WERROR=ON \
  -DVONDREL_BENCHMARKS=OFF >/dev/null
cmake --build "$build" -j "$(nproc)"
cd "$build" && ctest --output-on-failure -j "$(nproc)"
