#!/usr/bin/env bash
# The page's uninstrumented list names only what src/ has, and the check refuses a list with a
# name that is gone: a class, a member of a class, a free function, each renamed.
set -euo pipefail
cmake=$1 script=$2 src=$3 list=$4
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
check() { "$cmake" -DCODON_SRC="$1" -DCODON_LIST="$2" -P "$script" 2>&1; }

out=$(check "$src" "$list") || fail "the list as it is was refused: $out"

# Each case: a pattern of the list and the stale name put in its place.
cases=(
  "codon::TextScreen::\*|codon::TextScreenModel::*"
  "\*ScreenSink::\*|*PaintingSink::*"
  "\*ShownTrialStage::mutantMade\*|*ShownTrialStage::mutantPainted*"
  "codon::numberPrintText\*|codon::printNumberText*"
)
for entry in "${cases[@]}"; do
  IFS='|' read -r pattern stale <<<"$entry"
  sed "s/^  ${pattern}\$/  ${stale//\*/\\*}/" "$list" >"$scratch/list.cmake"
  cmp -s "$list" "$scratch/list.cmake" && fail "no line '${pattern//\\/}' in $list to change"
  if out=$(check "$src" "$scratch/list.cmake"); then
    fail "the stale name $stale was let through"
  fi
  grep -qF "$stale: nothing in src/ is named so" <<<"$out" || fail "the refusal does not name $stale: $out"
done

# A class that is renamed in src/ while the list still names it.
cp -r "$src" "$scratch/src"
grep -rl "DeferredPanelText" "$scratch/src" | xargs sed -i 's/DeferredPanelText/PutOffPanelText/g'
out=$(check "$scratch/src" "$list") && fail "a list naming a renamed class was let through"
grep -qF "codon::DeferredPanelText::*: nothing in src/ is named so" <<<"$out" || fail "the refusal does not name the class: $out"
echo "uninstrumented list: every name exists, $((${#cases[@]} + 1)) stale names refused"
