#!/usr/bin/env bash
# The configuration with CODON_REQUIRE_TEST_TOOLS=ON, as `make test` and CI make it, stops and
# names each tool a test drives when that tool is not on PATH; without it the configuration goes
# on, says which test it leaves out and why, and leaves that test out.
# Usage: missing_test_tool_test.sh CMAKE SOURCE-FOLDER
set -euo pipefail
cmake=$1 source=$2
scratch=$(mktemp -d "${TMPDIR:-/tmp}/codon-configure-XXXXXX")
trap 'rm -rf "$scratch"' EXIT
fail() { echo "missing test tool test: $*" >&2; exit 1; }

# A PATH of every program this machine has, as links in one folder, so that a case can take
# out one tool and leave the rest.
allPrograms() {
    local folder program
    mkdir "$scratch/all"
    IFS=: read -ra folders <<<"$PATH"
    for folder in "${folders[@]}"; do
        [ -d "$folder" ] || continue
        for program in "$folder"/*; do
            [ -x "$program" ] && [ ! -e "$scratch/all/${program##*/}" ] && ln -s "$program" "$scratch/all/"
        done
    done
    return 0
}
allPrograms

# configureWithout TOOL REQUIRE: configures a fresh build folder with PATH lacking TOOL; sets
# status and out.
configureWithout() {
    rm -rf "${scratch:?}/bin" "$scratch/build"
    cp -a "$scratch/all" "$scratch/bin"
    # A tool this machine lacks is absent already.
    rm -f "$scratch/bin/$1"
    status=0
    out=$(PATH="$scratch/bin" "$cmake" -S "$source" -B "$scratch/build" -DCODON_WITH_TESTS=ON \
        -DCODON_WITH_BENCH=OFF -DCODON_REQUIRE_TEST_TOOLS="$2" 2>&1) || status=$?
}

# Each tool a test drives, and the tests the refusal must name.
cases=(
    "strace|durable-write test"
    "Xvfb|window"
    "xdotool|window"
    "import|window"
    "xprop|window"
    "openbox|window desktop"
    "dpkg-deb|package test"
)
for entry in "${cases[@]}"; do
    IFS='|' read -r tool tests <<<"$entry"
    configureWithout "$tool" ON
    [ "$status" -ne 0 ] || fail "without $tool the configuration went on"
    grep -q "need.*\b$tool\b.*not found" <<<"$out" || fail "without $tool the refusal does not name it: $out"
    grep -qF "$tests" <<<"$out" || fail "without $tool the refusal does not name the $tests: $out"
done

# A developer's own build goes on without strace and says so; the test is not registered, and
# with strace there it is (whatever else this machine lacks).
configureWithout strace OFF
[ "$status" -eq 0 ] || fail "without strace and without CODON_REQUIRE_TEST_TOOLS the configuration stopped: $out"
grep -q "durable-write test left out: .*strace" <<<"$out" || fail "the configuration does not say the durable-write test is left out: $out"
grep -q synced_before_the_rename "$scratch/build/CTestTestfile.cmake" &&
    fail "the durable-write test is registered without strace"
if [ -e "$scratch/all/strace" ]; then
    rm -rf "$scratch/build"
    PATH="$scratch/all" "$cmake" -S "$source" -B "$scratch/build" -DCODON_WITH_TESTS=ON -DCODON_WITH_BENCH=OFF \
        -DCODON_REQUIRE_TEST_TOOLS=OFF >"$scratch/full.out" 2>&1 ||
        fail "with strace there the configuration stopped: $(cat "$scratch/full.out")"
    grep -q synced_before_the_rename "$scratch/build/CTestTestfile.cmake" ||
        fail "the durable-write test is not registered with strace on PATH"
fi
echo "missing test tool test: ${#cases[@]} missing tools named"
