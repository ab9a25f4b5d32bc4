#!/usr/bin/env bash
# scripts/check-format passes a tree laid out as .clang-format states, refuses one with a file
# laid out otherwise and names that file, and --apply lays it out so that the check passes.
set -euo pipefail
source=${1:?usage: format_check_test.sh SOURCE-DIR}
command -v clang-format >/dev/null || { echo "clang-format not installed"; exit 77; }
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

mkdir -p "$scratch/scripts" "$scratch/src/machine"
cp "$source/scripts/check-format" "$scratch/scripts/"
cp "$source/.clang-format" "$scratch/"
cat >"$scratch/src/machine/laid_out.cpp" <<'CPP'
namespace codon {

int twice(int value) { return 2 * value; }

}  // namespace codon
CPP
cd "$scratch"
git init -q . && git add -A
out=$(scripts/check-format 2>&1) || fail "a tree laid out as .clang-format states was refused: $out"

printf 'namespace codon {\nint   thrice( int value ){\nreturn 3*value;}\n}\n' >src/machine/astray.cpp
git add -A
if out=$(scripts/check-format --list 2>&1); then fail "a file laid out otherwise was let through"; fi
grep -qx "src/machine/astray.cpp" <<<"$out" || fail "the refusal does not name src/machine/astray.cpp: $out"
grep -q "laid_out.cpp" <<<"$out" && fail "the refusal names a file that is laid out: $out"

scripts/check-format --apply >/dev/null
out=$(scripts/check-format 2>&1) || fail "after --apply the check still refuses: $out"
echo "check-format: passes a laid-out tree, refuses and names a file laid out otherwise, --apply mends it"
