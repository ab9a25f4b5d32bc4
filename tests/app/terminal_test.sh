#!/usr/bin/env bash
# The program on a real terminal (a pseudo-terminal made by script(1)): a picture for standard
# output is refused there, and with TERM=dumb the progress line carries no escape sequence.
set -euo pipefail
program=$1
source=$2
scratch=$(mktemp -d "${TMPDIR:-/tmp}/codon-terminal-XXXXXX")
trap 'rm -rf "$scratch"' EXIT
export HOME=$scratch/home XDG_STATE_HOME=$scratch/state
mkdir -p "$HOME"
cp "$source/samples/NUKL.DNA" "$scratch/"
cd "$scratch"
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

# Runs the words on a terminal; what the terminal showed is in $scratch/shown, the status is
# printed.
on_terminal() {
  local command
  printf -v command '%q ' "$@"
  set +e
  script -qec "$command" /dev/null >"$scratch/shown" 2>&1 </dev/null
  echo $?
  set -e
}

# Binary to a terminal is refused, and so nothing of it reaches the screen.
"$program" evolve NUKL.DNA -q -n 30 --record K.DAT >/dev/null
while IFS='|' read -r what words; do
  # shellcheck disable=SC2086
  status=$(on_terminal "$program" $words)
  [ "$status" -eq 1 ] || fail "$what: status $status on a terminal"
  grep -q "standard output is a terminal" "$scratch/shown" || fail "$what: no refusal on the terminal"
  # The signatures of PNG, GIF and WebP.
  if LC_ALL=C grep -qaE $'\x89PNG|GIF89a|RIFF' "$scratch/shown"; then fail "$what: picture bytes reached the terminal"; fi
done <<'CASES'
render -o -|render NUKL.DNA -o -
render --sheet -o -|render --sheet K.DAT -o -
render --animate -o -|render --animate K.DAT -o -
plot --format png -o -|plot K.DAT -o - --format png
--screenshot -|--headless --no-recovery -n 1 --screenshot - NUKL
CASES
# Text for standard output is still written there.
status=$(on_terminal "$program" plot K.DAT -o -)
[ "$status" -eq 0 ] || fail "plot SVG to a terminal: status $status"
grep -q "<svg" "$scratch/shown" || fail "plot SVG to a terminal showed no SVG"

# The progress line of a run stopped by Ctrl+C after two seconds: drawn, and with TERM=dumb
# without escape sequences; with another TERM it clears to the line's end.
for term in dumb xterm; do
  status=$(TERM=$term on_terminal timeout --preserve-status -s INT 2 "$program" evolve NUKL.DNA)
  [ "$status" -eq 130 ] || fail "TERM=$term: evolve stopped with status $status"
  # "gen N" is the progress line's own (the summary says "generation N").
  grep -qE "  gen [0-9]+  life" "$scratch/shown" || fail "TERM=$term: no progress line: $(head -c 300 "$scratch/shown")"
  if [ "$term" = dumb ]; then
    if grep -q $'\x1b' "$scratch/shown"; then fail "TERM=dumb: an escape sequence was written"; fi
  else
    grep -q $'\x1b\\[K' "$scratch/shown" || fail "TERM=xterm: the line is not cleared to its end"
  fi
done

if [ "$failures" -ne 0 ]; then
  echo "$failures check(s) failed" >&2
  exit 1
fi
echo "terminal checks passed"
