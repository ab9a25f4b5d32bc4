#!/usr/bin/env bash
# The documents' pictures that the program draws from a bundled gene are what it draws now, byte
# for byte (scripts/draw-doc-pictures makes them; `make doc-pictures` after an intended change).
set -euo pipefail
program=${1:?usage: doc_pictures_test.sh PROGRAM SOURCE-DIR} source=${2:?}
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
"$source/scripts/draw-doc-pictures" "$program" "$scratch" >/dev/null
failures=0
for picture in creature.png explain.png; do
  [ -s "$scratch/$picture" ] || { echo "FAIL: the program drew no $picture" >&2; exit 1; }
  if ! cmp -s "$scratch/$picture" "$source/docs/$picture"; then
    echo "FAIL: docs/$picture is not what the program draws now (make doc-pictures redraws it)" >&2
    failures=$((failures + 1))
  fi
done
[ "$failures" -eq 0 ] || exit 1
echo "docs/creature.png and docs/explain.png are what the program draws"
