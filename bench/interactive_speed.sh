#!/usr/bin/env bash
# Measured run: trials per second of `evolve`, of the headless interactive program and, when a
# display is set (for instance under `xvfb-run -a`), of the window, on the same genes, for the
# README's figures. Not a test: the figures depend on the machine and its load. Each time is
# the best of five runs; the time of the same run with --trials 0 (start-up, loading, the first
# picture, closing) is taken off, so that the figures are per trial.
# Usage: interactive_speed.sh CODON-GARDEN TRIALS GENE.DNA...
# CODON_GARDEN_PAINT_EVERY_MUTANT=1 in the environment measures painting every mutant.
set -euo pipefail
binary=$(realpath "$1")
trials=$2
shift 2
work=$(mktemp -d "${TMPDIR:-/tmp}/codon-speed-XXXXXX")
trap 'rm -rf "$work"' EXIT
export HOME=$work XDG_STATE_HOME=$work/state SDL_AUDIODRIVER=dummy

seconds() {  # command...: the best wall time of five runs, in seconds
    local best=""
    for _ in 1 2 3 4 5; do
        local start end
        start=$(date +%s.%N)
        "$@" >/dev/null 2>&1
        end=$(date +%s.%N)
        best=$(awk -v s="$start" -v e="$end" -v b="$best" 'BEGIN { t = e - s; print (b == "" || t < b) ? t : b }')
    done
    echo "$best"
}

window=${DISPLAY:+yes}
printf '%-16s %8s %12s %12s %8s' gene letters evolve/s headless/s h/e
[ -n "$window" ] && printf ' %12s %8s' window/s w/h
printf '\n'
for gene in "$@"; do
    cp "$gene" "$work/"
    name=$(basename "$gene")
    letters=$(grep -a '^DNA=' "$gene" | tr -d '\r\n' | wc -c)
    letters=$((letters - 4))
    cd "$work"
    perTrial() {  # command...: seconds for the trials alone
        local all none
        all=$(seconds "$@" --trials "$trials")
        none=$(seconds "$@" --trials 0)
        awk -v a="$all" -v n="$none" 'BEGIN { print (a > n) ? a - n : 1e-9 }'
    }
    e=$(perTrial "$binary" evolve "$name" --quiet)
    h=$(perTrial "$binary" --headless --mute "$name")
    w=""
    [ -n "$window" ] && w=$(perTrial "$binary" --mute --scale 1 "$name")
    cd - >/dev/null
    awk -v g="$name" -v l="$letters" -v t="$trials" -v e="$e" -v h="$h" -v w="$w" 'BEGIN {
        printf "%-16s %8d %12.0f %12.0f %8.2f", g, l, t / e, t / h, h / e
        if (w != "") printf " %12.0f %8.2f", t / w, w / h
        printf "\n" }'
done
