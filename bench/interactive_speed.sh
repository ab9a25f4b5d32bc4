#!/usr/bin/env bash
# Measured run: trials per second of `evolve` and of the headless interactive program on the same
# genes, for the README's figures. Not a test: the figures depend on the machine and its load.
# Usage: interactive_speed.sh CODON-GARDEN TRIALS GENE.DNA... (each run in a scratch folder)
set -euo pipefail
binary=$(realpath "$1")
trials=$2
shift 2
work=$(mktemp -d "${TMPDIR:-/tmp}/codon-speed-XXXXXX")
trap 'rm -rf "$work"' EXIT
export HOME=$work XDG_STATE_HOME=$work/state

seconds() {  # command...: the best wall time of three runs, in seconds
    local best=""
    for _ in 1 2 3; do
        local start end
        start=$(date +%s.%N)
        "$@" >/dev/null 2>&1
        end=$(date +%s.%N)
        best=$(echo "$end - $start" | bc -l | awk -v b="$best" '{ if (b == "" || $1 < b) print $1; else print b }')
    done
    echo "$best"
}

printf '%-16s %8s %12s %12s %8s\n' gene letters evolve/s headless/s ratio
for gene in "$@"; do
    cp "$gene" "$work/"
    name=$(basename "$gene")
    letters=$(grep -a '^DNA=' "$gene" | tr -d '\r\n' | wc -c)
    letters=$((letters - 4))
    cd "$work"
    e=$(seconds "$binary" evolve "$name" --trials "$trials" --quiet)
    h=$(seconds "$binary" --headless --mute --trials "$trials" "$name")
    cd - >/dev/null
    awk -v g="$name" -v l="$letters" -v t="$trials" -v e="$e" -v h="$h" \
        'BEGIN { printf "%-16s %8d %12.0f %12.0f %8.2f\n", g, l, t / e, t / h, h / e }'
done
