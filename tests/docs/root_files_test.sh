#!/usr/bin/env bash
# Refuses a stray entry at the top of the tree: every file and folder there must be named by some
# other file of the tree (a document, the build, a script), so that something left behind by a
# merge or an experiment is found by the tests, not by the next reader. Fails naming each one.
set -euo pipefail
export LC_ALL=C.UTF-8
source=${1:?usage: root_files_test.sh SOURCE-DIR}
cd "$source"

# What the tree holds: git's list where there is one, so that a build folder or a scratch file
# not yet added is not counted; otherwise (an unpacked source archive) what is there.
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  mapfile -t tracked < <(git ls-files --cached)
else
  mapfile -t tracked < <(find . -path ./.git -prune -o -type f -print | sed 's#^\./##')
fi
[ "${#tracked[@]}" -gt 0 ] || { echo "FAIL: no files found under $source" >&2; exit 1; }

mapfile -t entries < <(printf '%s\n' "${tracked[@]}" | sed -E 's#/.*#/#' | sort -u)
failures=0
for entry in "${entries[@]}"; do
  # A folder is referred to by its name with a slash (src/), a file by its name.
  name=$entry
  others=()
  for file in "${tracked[@]}"; do
    case $entry in
      */) [[ $file == "$entry"* ]] && continue ;;
      *) [ "$file" = "$entry" ] && continue ;;
    esac
    [ -f "$file" ] && others+=("$file")
  done
  if ! grep -qlF -- "$name" "${others[@]}" 2>/dev/null; then
    echo "FAIL: $entry at the top of the tree: no other file refers to it (delete it, or say in README.md what it is)" >&2
    failures=$((failures + 1))
  fi
done
if [ "$failures" -gt 0 ]; then
  echo "$failures stray entr(y/ies) at the top of the tree" >&2
  exit 1
fi
echo "all ${#entries[@]} entries at the top of the tree are referred to"
