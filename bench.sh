#!/usr/bin/env bash
# Builds the benchmarks optimised and runs each one; every benchmark prints its own figures beside
# a baseline measured in the same run, and the target it is held to.
set -euo pipefail
cd "$(dirname "$0")"
source scripts/deps.sh
pomrith_install_missing

BUILD_DIR="${BUILD_DIR:-build-bench}"
cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=Release -DPOMRITH_TESTS=OFF -DPOMRITH_BENCH=ON
cmake --build "$BUILD_DIR" -j"${JOBS:-$(nproc)}"
export QT_QPA_PLATFORM=offscreen
status=0
for bench in "$BUILD_DIR"/bench/*/bench_*; do
    [ -f "$bench" ] || continue
    [ -x "$bench" ] || continue
    if [ $# -gt 0 ] && [[ "$(basename "$bench")" != *"$1"* ]]; then
        continue
    fi
    echo "== $(basename "$bench")"
    "$bench" || status=1
done
exit $status
