#!/usr/bin/env bash
# Checks every relative link and picture in README.md and docs/*.md: the file must exist, and a
# "#anchor" must name a heading of the file it points into (GitHub's rule: lower case, spaces to
# hyphens, punctuation dropped). Fails, naming each broken link, when one does not resolve.
set -euo pipefail
export LC_ALL=C.UTF-8
source=${1:?usage: links_test.sh SOURCE-DIR}
cd "$source"
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

# The anchors of a Markdown file, one per line; a repeated heading gets -1, -2, … as on GitHub.
anchors() {
  awk '/^```/{code=!code; next} !code && /^#+ /{sub(/^#+ +/, ""); print}' "$1" |
    sed -E 's/[`*]//g' | tr '[:upper:]' '[:lower:]' |
    sed -E 's/[^[:alnum:] _-]//g; s/ /-/g' |
    awk '{n = seen[$0]++; print (n ? $0 "-" n : $0)}'
}

# The link targets of a Markdown file, code blocks and inline code left out.
targets() {
  awk '/^```/{code=!code; next} !code' "$1" | sed -E 's/`[^`]*`//g' |
    grep -oE '\]\([^) ]+\)' | sed -E 's/^\]\(//; s/\)$//' || true
}

files=(README.md docs/*.md)
checked=0
for file in "${files[@]}"; do
  dir=$(dirname "$file")
  while IFS= read -r target; do
    [ -n "$target" ] || continue
    case $target in
      http://* | https://* | mailto:*) continue ;;
    esac
    checked=$((checked + 1))
    path=${target%%#*}
    anchor=
    [ "$path" = "$target" ] || anchor=${target#*#}
    if [ -z "$path" ]; then
      resolved=$file
    else
      resolved=$dir/$path
    fi
    if [ ! -e "$resolved" ]; then
      fail "$file: $target: no file $resolved"
      continue
    fi
    if [ -n "$anchor" ]; then
      case $resolved in
        *.md) anchors "$resolved" | grep -qxF -- "$anchor" || fail "$file: $target: no heading #$anchor in $resolved" ;;
        *) fail "$file: $target: an anchor into a file that is not Markdown" ;;
      esac
    fi
  done < <(targets "$file")
done

# A check that looked at nothing would pass whatever the documents say.
[ "$checked" -gt 0 ] || fail "no links found in ${files[*]}"
if [ "$failures" -gt 0 ]; then
  echo "$failures broken link(s) out of $checked" >&2
  exit 1
fi
echo "all $checked links resolve"
