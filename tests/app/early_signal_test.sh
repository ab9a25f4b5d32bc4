#!/usr/bin/env bash
# A signal that comes while the program's libraries are still being started (raised by a library
# loaded first) ends the command as any break does, with 128 + its number and its output whole,
# rather than killing it before its handlers are in place.
# Usage: early_signal_test.sh CODON-GARDEN PRELOAD-LIBRARY
set -euo pipefail
binary=$1
preload=$2
scratch=$(mktemp -d "${TMPDIR:-/tmp}/codon-early-signal-XXXXXX")
trap 'rm -rf "$scratch"' EXIT
export HOME=$scratch/home XDG_STATE_HOME=$scratch/state
cd "$scratch"
# The backquote is a byte of the Shift-JIS header, not a command.
# shellcheck disable=SC2016
printf '"\x88\xe2\x93`\x8eq\x96\xbc=G","\x90e\x88\xe2\x93`\x8eq=GOD"\r\n"\x92a\x90\xb6\x90\xa2\x91\xe3","\x90\xb6\x96\xbd\x92l","\x88\xe2\x93`\x8eq\x92\xb7","\x88\xe2\x93`\x8eq"\r\n 1 , 5 , 3 ,"GAG"\r\n' > K.DAT
# How the program ended, as "exit N" or "signal N": a shell gives 128 + N for both.
ending() {
    perl -e 'my $raw = system(@ARGV); print(($raw & 127) ? "signal " . ($raw & 127) : "exit " . ($raw >> 8))' -- "$@"
}
failures=0
for signal in INT TERM HUP QUIT; do
    number=$(kill -l "$signal")
    ended=$(ending env CODON_EARLY_SIGNAL="$number" LD_PRELOAD="$preload" "$binary" plot K.DAT -o p.svg 2>err)
    if [ "$ended" != "exit $((128 + number))" ]; then
        echo "FAIL: SIG$signal while the libraries start: $ended, not exit $((128 + number)): $(cat err)" >&2
        failures=$((failures + 1))
    fi
    # Whatever was written is whole: the plot, or nothing.
    if [ -e p.svg ] && ! tail -c 7 p.svg | grep -q '</svg>'; then
        echo "FAIL: SIG$signal left a plot cut short" >&2
        failures=$((failures + 1))
    fi
    rm -f p.svg
done
[ "$failures" -eq 0 ] || exit 1
echo "early signal test: passed"
