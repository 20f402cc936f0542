#!/usr/bin/env bash
# Checks the source folders against the build order in POMRITH_SOURCE_FOLDERS (CMakeLists.txt):
#  - a folder includes headers only of itself and of folders before it (src/main comes last);
#  - its library links exactly the program's libraries whose headers it includes: under LINKS
#    (public) when one of its own headers includes them, since its users need them too, and under
#    PRIVATE otherwise.
# Usage: check-folders.sh [source root]; prints each fault and fails when there is one.
set -euo pipefail
root="${1:-$(cd "$(dirname "$0")/.." && pwd)}"
cd "$root"

folders="$(sed -n '/^set(POMRITH_SOURCE_FOLDERS/,/)/p' CMakeLists.txt | sed '1d;s/#.*//;s/)//' |
    tr -s ' \t' '\n' | sed '/^$/d')"
if [ -z "$folders" ]; then
    echo "check-folders: no POMRITH_SOURCE_FOLDERS in $root/CMakeLists.txt" >&2
    exit 1
fi

# Each folder's source files (not those of its subfolders) and its CMakeLists.txt.
sources=()
cmakes=()
for folder in $folders main; do
    for file in src/"$folder"/*.h src/"$folder"/*.cpp; do
        [ -f "$file" ] && sources+=("$file")
    done
    [ "$folder" != main ] && [ -f "src/$folder/CMakeLists.txt" ] && cmakes+=("src/$folder/CMakeLists.txt")
done

includes="$(mktemp)"
trap 'rm -f "$includes"' EXIT
if [ ${#sources[@]} -gt 0 ]; then
    grep -Hn '^[[:space:]]*#[[:space:]]*include[[:space:]]*"[^"]*/[^"]*"' "${sources[@]}" >"$includes" || true
fi

printf '%s\n' $folders main | awk -v includes="$includes" '
function owner(path,    dir, best, f) {
    dir = path
    sub(/\/[^\/]*$/, "", dir)
    best = ""
    for (f in rank)
        if ((dir == f || index(dir, f "/") == 1) && length(f) > length(best))
            best = f
    return best
}
function folderOf(file,    dir) {
    dir = file
    sub(/^src\//, "", dir)
    sub(/\/[^\/]*$/, "", dir)
    return dir
}
function library(folder,    name) {
    name = folder
    gsub(/\//, "_", name)
    return "pomrith_" name
}
function fault(text) {
    print "check-folders: " text > "/dev/stderr"
    faults++
}
function listed(set, prefix,    k, out, n, keys, i, j, t) {
    n = 0
    for (k in set)
        if (index(k, prefix) == 1)
            keys[++n] = substr(k, length(prefix) + 1)
    for (i = 2; i <= n; i++)
        for (j = i; j > 1 && keys[j - 1] > keys[j]; j--) {
            t = keys[j]; keys[j] = keys[j - 1]; keys[j - 1] = t
        }
    out = ""
    for (i = 1; i <= n; i++)
        out = out (i > 1 ? " " : "") keys[i]
    return out
}
FILENAME == "-" { rank[$0] = NR - 1; next }
FILENAME == includes {
    # file:line:#include "path"
    file = $0; sub(/:.*/, "", file)
    rest = substr($0, length(file) + 2)
    line = rest; sub(/:.*/, "", line)
    path = rest; sub(/^[^"]*"/, "", path); sub(/".*$/, "", path)
    from = folderOf(file)
    target = owner(path)
    if (target == "" || target == from)
        next
    if (rank[target] > rank[from])
        fault(file ":" line " includes \"" path "\" of " target ", which comes after " from)
    want[from SUBSEP (file ~ /\.h$/ ? "LINKS" : "ANY") SUBSEP library(target)] = 1
    next
}
{
    # A CMakeLists.txt: the words of its pomrith_add_library call.
    text[FILENAME] = text[FILENAME] " " $0
}
END {
    for (file in text) {
        folder = folderOf(file)
        call = text[file]
        if (!match(call, /pomrith_add_library\([^)]*\)/))
            continue
        call = substr(call, RSTART + 20, RLENGTH - 21)
        n = split(call, words, /[ \t]+/)
        section = ""
        delete have
        for (i = 1; i <= n; i++) {
            if (words[i] ~ /^(LINKS|PRIVATE|SOURCES)$/) { section = words[i]; continue }
            if (words[i] ~ /^pomrith_/ && section != "SOURCES" && section != "")
                have[section SUBSEP words[i]] = 1
        }
        delete need
        for (k in want) {
            split(k, parts, SUBSEP)
            if (parts[1] == folder && parts[2] == "LINKS")
                need["LINKS" SUBSEP parts[3]] = 1
        }
        for (k in want) {
            split(k, parts, SUBSEP)
            if (parts[1] == folder && parts[2] == "ANY" && !(("LINKS" SUBSEP parts[3]) in need))
                need["PRIVATE" SUBSEP parts[3]] = 1
        }
        havePublic = listed(have, "LINKS" SUBSEP); havePrivate = listed(have, "PRIVATE" SUBSEP)
        needPublic = listed(need, "LINKS" SUBSEP); needPrivate = listed(need, "PRIVATE" SUBSEP)
        if (havePublic != needPublic || havePrivate != needPrivate)
            fault(file " links LINKS [" havePublic "] PRIVATE [" havePrivate "]; its includes ask for LINKS [" \
                  needPublic "] PRIVATE [" needPrivate "]")
    }
    if (faults > 0) {
        print "check-folders: " faults " fault(s)" > "/dev/stderr"
        exit 1
    }
}' - "$includes" ${cmakes[@]+"${cmakes[@]}"}
