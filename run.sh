#!/usr/bin/env bash
# Installs what is missing, builds the program (JOBS jobs at once, every core by default) and starts it.
set -euo pipefail
cd "$(dirname "$0")"
source scripts/deps.sh
pomrith_install_missing

BUILD_DIR="${BUILD_DIR:-build-run}"
cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPOMRITH_TESTS=OFF
cmake --build "$BUILD_DIR" -j"${JOBS:-$(nproc)}" --target pomrith
exec "$BUILD_DIR/Pomrith/pomrith" "$@"
