#!/usr/bin/env bash
# The layer check passes the house as it is, and refuses each kind of include that breaks it:
# a lower room reaching up, and one front-end reaching into another.
set -euo pipefail
cmake=$1 script=$2 src=$3
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

"$cmake" -DCODON_SRC="$src" -P "$script" || fail "the house as it is was refused"

# Each case: the file planted, the include it holds, the words the refusal must say.
cases=(
  "genefile/planted.cpp|frontends/sdl/sdl_front_end.h|genefile may not use frontends/sdl"
  "machine/planted.h|evolution/host.h|machine may not use evolution"
  "frontends/web/planted.cpp|frontends/headless/headless_front_end.h|frontends/web may not use frontends/headless"
  "lineage/planted.cpp|insight/run_insight.h|lineage may not use insight"
)
for entry in "${cases[@]}"; do
  IFS='|' read -r file include words <<<"$entry"
  rm -rf "$scratch/src"
  cp -r "$src" "$scratch/src"
  printf '#include "%s"\n' "$include" >"$scratch/src/$file"
  if out=$("$cmake" -DCODON_SRC="$scratch/src" -P "$script" 2>&1); then
    fail "$file including $include was let through"
  fi
  grep -qF "$words" <<<"$out" || fail "$file: the refusal does not say '$words': $out"
  grep -qF "$file" <<<"$out" || fail "the refusal does not name $file: $out"
done
echo "layer check: the house passes, ${#cases[@]} planted includes refused"
