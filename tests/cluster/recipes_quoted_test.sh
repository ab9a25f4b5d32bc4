#!/bin/bash
# Checks that docs/cluster.md quotes each shipped cluster recipe whole: the fenced block after
# the link to a recipe holds the file's every line, so that the page cannot drift from the file.
# Usage: recipes_quoted_test.sh SOURCE_FOLDER
set -euo pipefail

source_folder=$1
page=$source_folder/docs/cluster.md
status=0
for recipe in parallel-search.sh slurm-search.sbatch; do
  # The first fenced block after the line that links to the recipe.
  quoted=$(awk -v link="](cluster/$recipe)" '
    index($0, link) { found = 1; next }
    found && !inside && /^```/ { inside = 1; next }
    inside && /^```/ { exit }
    inside { print }
  ' "$page")
  if [ -z "$quoted" ]; then
    echo "FAIL: docs/cluster.md has no block quoting cluster/$recipe after its link" >&2
    status=1
  elif ! diff -u "$source_folder/docs/cluster/$recipe" <(printf '%s\n' "$quoted") >&2; then
    echo "FAIL: docs/cluster.md quotes cluster/$recipe otherwise than the file (above: - the file, + the page)" >&2
    status=1
  fi
done
[ "$status" -eq 0 ] && echo "docs/cluster.md quotes both recipes whole"
exit "$status"
