#!/usr/bin/env bash
# scripts/run-fuzz runs each target of fuzz/ and fails when one is missing or cannot run, naming
# it, rather than passing having fuzzed nothing. Stand-in targets that pass or find something
# play the fuzzers.
# Usage: run_fuzz_test.sh SOURCE-FOLDER
set -euo pipefail
source=$1
scratch=$(mktemp -d "${TMPDIR:-/tmp}/codon-run-fuzz-XXXXXX")
trap 'rm -rf "$scratch"' EXIT
fail() { echo "run-fuzz test: $*" >&2; exit 1; }

names=()
for file in "$source"/fuzz/*_fuzz.cpp; do names+=("$(basename "$file" .cpp)"); done
[ ${#names[@]} -ge 2 ] || fail "fewer than two fuzz targets in $source/fuzz"

# plant FOLDER STATUS NAME...: stand-in targets that note their run and end with STATUS.
plant() {
    local folder=$1 status=$2 name
    shift 2
    mkdir -p "$folder"
    for name in "$@"; do
        printf '#!/bin/sh\necho ran >> "%s/%s.ran"\nexit %s\n' "$folder" "$name" "$status" >"$folder/$name"
        chmod +x "$folder/$name"
    done
}

# run FOLDER: sets status and out.
run() {
    status=0
    out=$("$source/scripts/run-fuzz" "$1" 0 2>&1) || status=$?
}

# Each case: what the build holds, whether the run passes, and what its output must name.
plant "$scratch/whole" 0 "${names[@]}"
run "$scratch/whole"
[ "$status" -eq 0 ] || fail "every target there and passing, the run failed: $out"
for name in "${names[@]}"; do
    [ -s "$scratch/whole/$name.ran" ] || fail "$name was not run"
done

plant "$scratch/one-missing" 0 "${names[@]:1}"
run "$scratch/one-missing"
[ "$status" -ne 0 ] || fail "with ${names[0]} missing the run passed"
grep -qF "${names[0]} is missing" <<<"$out" || fail "the run does not name the missing ${names[0]}: $out"
[ -s "$scratch/one-missing/${names[1]}.ran" ] || fail "the targets that are there were not run"

plant "$scratch/not-executable" 0 "${names[@]}"
chmod -x "$scratch/not-executable/${names[1]}"
run "$scratch/not-executable"
[ "$status" -ne 0 ] || fail "with ${names[1]} not executable the run passed"
grep -qF "${names[1]} is missing or not executable" <<<"$out" || fail "the run does not name ${names[1]}: $out"

mkdir "$scratch/empty"
run "$scratch/empty"
[ "$status" -ne 0 ] || fail "an empty build passed"

plant "$scratch/finding" 0 "${names[@]}"
plant "$scratch/finding" 1 "${names[0]}"
run "$scratch/finding"
[ "$status" -ne 0 ] || fail "a target's finding passed"
echo "run-fuzz test: passed"
