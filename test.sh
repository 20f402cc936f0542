#!/usr/bin/env bash
# Installs what is missing, builds with warnings as errors and the address and undefined-behaviour
# sanitizers, and runs every test headless.
set -euo pipefail
cd "$(dirname "$0")"
SOURCE_DIR="$(pwd)"
source scripts/deps.sh
pomrith_install_missing

# Each folder includes and links only folders before it in the build order.
bash scripts/check-folders.sh

BUILD_DIR="${BUILD_DIR:-build}"
cmake -S . -B "$BUILD_DIR" -G Ninja \
    -DCMAKE_BUILD_TYPE=Debug \
    -DPOMRITH_WERROR=ON \
    -DPOMRITH_SANITIZE=ON \
    -DPOMRITH_TESTS=ON
cmake --build "$BUILD_DIR" -j"${JOBS:-$(nproc)}"

cd "$BUILD_DIR"
export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=0}"
export LSAN_OPTIONS="${LSAN_OPTIONS:-suppressions=$SOURCE_DIR/scripts/lsan.supp:print_suppressions=0}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
ctest --output-on-failure -j"${JOBS:-$(nproc)}"

# Run as root, folder permissions aren't enforced and the tests that need them skip: run those
# once more as an ordinary user, where one can reach the build.
if [ "$(id -u)" -eq 0 ] && command -v setpriv >/dev/null; then
    as_user=(setpriv --reuid=nobody --regid=nogroup --clear-groups)
    if "${as_user[@]}" test -x tests/main/test_main; then
        for run in "main/test_main TestStartUp::startsOnAnyProjectFile" \
                   "db/test_db TestReadOnlyProject::readOnlyFilesReadAsTheyAre" \
                   "tools/test_tools TestWNDExport::aWritableFileInAFolderThatTakesNoNewFileIsWrittenInPlace" \
                   "app/test_app TestApp::unreadablePreferencesThatStayAreNotReplaced"; do
            read -r binary function <<<"$run"
            echo "== as an ordinary user: $function"
            "${as_user[@]}" "tests/$binary" "$function" -silent
        done
    else
        echo "== the tests that need folder permissions were skipped: no ordinary user can reach $BUILD_DIR"
    fi
fi
