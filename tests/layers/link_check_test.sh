#!/usr/bin/env bash
# The link check passes the house as the build states it, and refuses each way a room's link list
# can part from its includes: a link that no include needs, a link taken away that an include
# needed, and an include of a room that no link brings.
set -euo pipefail
cmake=$1 script=$2 src=$3 links=$4
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
check() { "$cmake" -DCODON_SRC="$1" -DCODON_ROOM_LINKS="$2" -P "$script" 2>&1; }

[ -s "$links" ] || fail "no room links at $links (configure the build first)"
check "$src" "$links" >/dev/null || fail "the house as the build states it was refused: $(check "$src" "$links")"

# Each case: the room whose link list is changed, the sed expression that changes it, the words
# the refusal must say.
cases=(
  "codon_pictures|s/\$/;codon_lineage/|codon_pictures links codon_lineage (lineage/), which none of its files include"
  "codon_frontends_shared|s/\$/;codon_display/|codon_frontends_shared links codon_display (display/), which none of its files include"
  "codon_pictures|s/codon_lifevalue;\\?//|codon_pictures does not link codon_lifevalue"
  "codon_evolution|s/codon_mutation;\\?//|codon_evolution does not link codon_mutation"
)
for entry in "${cases[@]}"; do
  IFS='|' read -r room change words <<<"$entry"
  sed "/^set(${room}_links /{s/)\$//; ${change}; s/\$/)/}" "$links" >"$scratch/links.cmake"
  cmp -s "$links" "$scratch/links.cmake" && fail "$room: the planted change left its links as they were"
  if out=$(check "$src" "$scratch/links.cmake"); then
    fail "$room with its links changed by '$change' was let through"
  fi
  grep -qF "$words" <<<"$out" || fail "$room: the refusal does not say '$words': $out"
done

# An include that the layers allow but no link of the room brings.
cp -r "$src" "$scratch/src"
printf '#include "lineage/lineage_history.h"\n' >"$scratch/src/frontends/headless/planted.cpp"
if out=$(check "$scratch/src" "$links"); then
  fail "frontends/headless/planted.cpp including lineage/ without a link was let through"
fi
grep -qF 'codon_headless does not link codon_lineage: frontends/headless/planted.cpp includes "lineage/lineage_history.h"' <<<"$out" ||
  fail "the refusal does not name the planted include: $out"
echo "link check: the house passes, $((${#cases[@]} + 1)) planted mismatches refused"
