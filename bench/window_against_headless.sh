#!/usr/bin/env bash
# Measured run: the muted window's time per trial against the headless program's, for one or two
# builds side by side. Each round runs, for each build in turn, the headless program and the
# window with TRIALS trials and with none (start-up, loading, the first picture, closing), so
# that the builds meet the same load; a round's figure is (window - its start-up) / (headless -
# its start-up). Prints every round and the median. Needs a display (for instance `xvfb-run -a`).
# Not a test: the figures depend on the machine and its load.
# Usage: window_against_headless.sh ROUNDS TRIALS GENE.DNA CODON-GARDEN...
set -euo pipefail
rounds=$1
trials=$2
gene=$(realpath "$3")
shift 3
binaries=()
for binary in "$@"; do binaries+=("$(realpath "$binary")"); done
work=$(mktemp -d "${TMPDIR:-/tmp}/codon-window-XXXXXX")
trap 'rm -rf "$work"' EXIT
export HOME=$work XDG_STATE_HOME=$work/state SDL_AUDIODRIVER=dummy
cp "$gene" "$work/"
name=$(basename "$gene")
cd "$work"

seconds() {  # command...: its wall time in seconds
    local start end
    start=$(date +%s.%N)
    "$@" >/dev/null 2>&1
    end=$(date +%s.%N)
    awk -v s="$start" -v e="$end" 'BEGIN { print e - s }'
}

declare -A ratios
for ((round = 1; round <= rounds; ++round)); do
    line="round $round:"
    for ((b = 0; b < ${#binaries[@]}; ++b)); do
        binary=${binaries[b]}
        h=$(seconds "$binary" --headless --mute "$name" --trials "$trials")
        h0=$(seconds "$binary" --headless --mute "$name" --trials 0)
        w=$(seconds "$binary" --mute --scale 1 "$name" --trials "$trials")
        w0=$(seconds "$binary" --mute --scale 1 "$name" --trials 0)
        r=$(awk -v h="$h" -v h0="$h0" -v w="$w" -v w0="$w0" 'BEGIN { printf "%.3f", (w - w0) / (h - h0) }')
        ratios[$b]+="$r "
        line+=$(awk -v h="$h" -v h0="$h0" -v t="$trials" -v r="$r" -v n="$b" \
            'BEGIN { printf "  build %d: headless %.0f trials/s, window/headless %s", n + 1, t / (h - h0), r }')
    done
    echo "$line"
done
for ((b = 0; b < ${#binaries[@]}; ++b)); do
    median=$(tr ' ' '\n' <<<"${ratios[$b]}" | grep . | sort -n | awk '{ v[NR] = $1 } END {
        print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }')
    echo "build $((b + 1)) (${binaries[b]}): median window/headless over $rounds rounds: $median"
done
