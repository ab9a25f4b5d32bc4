#!/usr/bin/env bash
# Measured run: instructions per trial of `evolve` and of the headless interactive program on the
# same genes, counted by callgrind (repeatable, unlike times on a shared machine). Each figure is
# (count of TRIALS trials - count of 1 trial) / (TRIALS - 1), which takes start-up, loading and
# the end off. The headless program quits through its menu after TRIALS trials, as a user would,
# and keeps no recovery copy, whose writes follow the clock. Not a test: it takes minutes.
# Usage: instructions_per_trial.sh CODON-GARDEN TRIALS GENE.DNA...
set -euo pipefail
binary=$(realpath "$1")
trials=$2
shift 2
work=$(mktemp -d "${TMPDIR:-/tmp}/codon-instructions-XXXXXX")
trap 'rm -rf "$work"' EXIT
export HOME=$work XDG_STATE_HOME=$work/state

instructions() {  # command...: the instructions callgrind counts for it
    valgrind --tool=callgrind --callgrind-out-file="$work/callgrind.out" "$@" \
        2>"$work/valgrind.err" >/dev/null || true
    sed -n 's/.*Collected : \([0-9]*\).*/\1/p' "$work/valgrind.err"
}

quitScript() {  # trials: a key script that quits at the key step after that many trials
    local at=$(($1 + 1))
    printf '%s ESC\n%s RIGHT\n%s ENTER\n' "$at" "$at" "$at" >"$work/quit$1.keys"
    echo "$work/quit$1.keys"
}

printf '%-16s %8s %14s %14s %8s\n' gene letters evolve/trial headless/trial h/e
for gene in "$@"; do
    cp "$gene" "$work/"
    name=$(basename "$gene")
    letters=$(grep -a '^DNA=' "$gene" | tr -d '\r\n' | wc -c)
    letters=$((letters - 4))
    cd "$work"
    eAll=$(instructions "$binary" evolve "$name" -n "$trials" -q)
    eOne=$(instructions "$binary" evolve "$name" -n 1 -q)
    hAll=$(instructions "$binary" --headless --mute --no-recovery --keys "$(quitScript "$trials")" "$name")
    hOne=$(instructions "$binary" --headless --mute --no-recovery --keys "$(quitScript 1)" "$name")
    cd - >/dev/null
    awk -v g="$name" -v l="$letters" -v t="$trials" -v ea="$eAll" -v eo="$eOne" -v ha="$hAll" \
        -v ho="$hOne" 'BEGIN {
        e = (ea - eo) / (t - 1); h = (ha - ho) / (t - 1)
        printf "%-16s %8d %14.0f %14.0f %8.3f\n", g, l, e, h, h / e }'
done
