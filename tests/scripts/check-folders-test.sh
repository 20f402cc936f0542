#!/usr/bin/env bash
# Runs scripts/check-folders.sh over small made-up source trees and checks its verdicts.
set -uo pipefail
check="$1"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
failures=0

# tree <name> <folder order> then lines "path|content" on stdin; makes a source tree.
tree() {
    local dir="$work/$1"
    mkdir -p "$dir/src"
    printf 'set(POMRITH_SOURCE_FOLDERS\n' >"$dir/CMakeLists.txt"
    for folder in $2; do
        printf '    %s\n' "$folder" >>"$dir/CMakeLists.txt"
    done
    printf ')\n' >>"$dir/CMakeLists.txt"
    while IFS='|' read -r path content; do
        mkdir -p "$dir/src/$(dirname "$path")"
        printf '%b\n' "$content" >>"$dir/src/$path"
    done
}

# expect <name> pass|fail [text the report must hold]
expect() {
    local output status
    output="$(bash "$check" "$work/$1" 2>&1)"
    status=$?
    if { [ "$2" = pass ] && [ $status -ne 0 ]; } || { [ "$2" = fail ] && [ $status -eq 0 ]; } ||
        { [ -n "${3:-}" ] && [[ "$output" != *"$3"* ]]; }; then
        echo "FAIL: $1: expected $2 ${3:+with \"$3\"}, got status $status:"
        echo "$output"
        failures=$((failures + 1))
    else
        echo "PASS: $1"
    fi
}

tree sound "a b" <<'T'
a/CMakeLists.txt|pomrith_add_library(a LINKS Qt6::Core)
a/A.h|#include <QString>
a/A.cpp|#include "a/A.h"
b/CMakeLists.txt|pomrith_add_library(b LINKS pomrith_a\n    Qt6::Core)
b/B.h|#include "a/A.h"
main/main.cpp|#include "b/B.h"
T
expect sound pass

tree later-folder "a b" <<'T'
a/CMakeLists.txt|pomrith_add_library(a PRIVATE pomrith_b)
a/A.cpp|#include "b/B.h"
b/CMakeLists.txt|pomrith_add_library(b)
b/B.h|
T
expect later-folder fail 'src/a/A.cpp:1 includes "b/B.h" of b, which comes after a'

# The same tree in the other order is sound: the order is read, not assumed.
tree other-order "b a" <<'T'
a/CMakeLists.txt|pomrith_add_library(a PRIVATE pomrith_b)
a/A.cpp|#include "b/B.h"
b/CMakeLists.txt|pomrith_add_library(b)
b/B.h|
T
expect other-order pass

tree nested-later "a b a/sub" <<'T'
a/CMakeLists.txt|pomrith_add_library(a)
a/sub/CMakeLists.txt|pomrith_add_library(a_sub)
a/sub/S.h|
b/CMakeLists.txt|pomrith_add_library(b PRIVATE pomrith_a_sub)
b/B.cpp|#include "a/sub/S.h"
T
expect nested-later fail 'of a/sub, which comes after b'

tree includes-main "a" <<'T'
a/CMakeLists.txt|pomrith_add_library(a)
a/A.cpp|  #  include "main/WindowWiring.h"
main/WindowWiring.h|
T
expect includes-main fail 'of main, which comes after a'

tree header-needs-public "a b" <<'T'
a/CMakeLists.txt|pomrith_add_library(a)
a/A.h|
b/CMakeLists.txt|pomrith_add_library(b PRIVATE pomrith_a)
b/B.h|#include "a/A.h"
T
expect header-needs-public fail 'its includes ask for LINKS [pomrith_a] PRIVATE []'

tree link-not-needed "a b" <<'T'
a/CMakeLists.txt|pomrith_add_library(a)
a/A.h|
b/CMakeLists.txt|pomrith_add_library(b LINKS pomrith_a)
b/B.cpp|#include <QString>
T
expect link-not-needed fail 'links LINKS [pomrith_a] PRIVATE []; its includes ask for LINKS [] PRIVATE []'

tree link-missing "a b" <<'T'
a/CMakeLists.txt|pomrith_add_library(a)
a/A.h|
b/CMakeLists.txt|pomrith_add_library(b)
b/B.cpp|#include "a/A.h"
T
expect link-missing fail 'PRIVATE [pomrith_a]'

[ $failures -eq 0 ]
