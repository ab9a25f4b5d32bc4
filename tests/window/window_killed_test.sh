#!/usr/bin/env bash
# The real window on a virtual X display, ended from outside: its connection broken as xkill
# breaks it (xdotool windowkill), or the window destroyed under the program as xdotool
# windowclose destroys it, with either renderer. Each ends as a hang-up does (status 129): the
# record log whole, the run's recovery copy holding the log's last reference, standard error
# saying why the run ended and where the copy is.
# Usage: window_killed_test.sh CODON-GARDEN SAMPLES-FOLDER
set -euo pipefail

binary=$(realpath "$1")
samples=$(realpath "$2")

source "$(dirname "$0")/window_preamble.sh"
beginWindowTest "window killed test" window-killed
ending=""
fail() {
    echo "window killed test ($ending): $*" >&2
    for log in program.out program.err; do
        [ -s "$work/$ending/$log" ] && { echo "--- $log" >&2; cat "$work/$ending/$log" >&2; }
    done
    exit 1
}
openVirtualDisplay

# The last record of a log as "GENERATION DNA"; the file must end with its line end.
lastRecord() {
    [ "$(tail -c 2 "$1" | od -An -tx1 | tr -d ' \n')" = 0d0a ] || fail "the record log ends mid-line"
    tail -n 1 "$1" | tr -d '\r' | perl -ne '/^\s*(-?\d+)\s*,[^,]*,[^,]*,"([^"]*)"$/ or exit 1; print "$1 $2\n"' ||
        fail "the last record is not whole: $(tail -n 1 "$1")"
}

geneOf() {
    tr -d '\r' < "$1" | perl -ne '$age = $1 if /^AGE=\s*(-?\d+)/; $dna = $1 if /^DNA=(.*)$/; END { print "$age $dna\n" }'
}

endFromOutside() {  # NAME XDOTOOL-COMMAND RENDER-DRIVER WHY
    ending=$1
    local how=$2 renderer=$3 why=$4
    mkdir "$work/$ending"
    cd "$work/$ending"
    cp "$samples/NUKL.DNA" .
    printf '1 K\n' > keys.txt
    SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy SDL_RENDER_DRIVER=$renderer \
        "$binary" --mute --keys keys.txt --scale 1 NUKL.DNA >program.out 2>program.err &
    programPid=$!
    local window
    window=$(timeout 30 xdotool search --sync --class codon-garden | head -n1) || true
    [ -n "$window" ] || fail "no window of codon-garden appeared"
    for _ in $(seq 300); do
        [ "$(stat -c %s KIROKU.DAT 2>/dev/null || echo 0)" -gt 4096 ] && break
        kill -0 "$programPid" 2>/dev/null || fail "the program ended early"
        sleep 0.1
    done
    [ "$(stat -c %s KIROKU.DAT 2>/dev/null || echo 0)" -gt 4096 ] || fail "the run never got going"
    xdotool "$how" "$window" || fail "xdotool $how failed"
    for _ in $(seq 100); do
        kill -0 "$programPid" 2>/dev/null || break
        sleep 0.1
    done
    kill -0 "$programPid" 2>/dev/null && fail "the program did not end"
    local status=0
    wait "$programPid" || status=$?
    programPid=""
    [ "$status" -eq 129 ] || fail "ended with status $status, not 129"
    grep -qxF "codon-garden: $why" program.err || fail "standard error does not say '$why'"

    local copy
    copy=$(sed -n 's/^codon-garden: the last reference is kept in //p' program.err | tail -n 1)
    [ -n "$copy" ] || fail "standard error does not say where the copy is"
    [ -f "$copy" ] || fail "no recovery copy at $copy"
    [ "$(geneOf "$copy")" = "$(lastRecord KIROKU.DAT)" ] ||
        fail "the copy holds $(geneOf "$copy" | cut -c1-40), the log ends with $(lastRecord KIROKU.DAT | cut -c1-40)"
    grep -q "X connection\|BadDrawable\|BadWindow" program.err && fail "Xlib's own message reached standard error"
    cd "$work"
}

lost="the connection to the display was lost"
destroyed="the window was destroyed from outside"
endFromOutside killed windowkill opengl "$lost"
endFromOutside killed-software windowkill software "$lost"
endFromOutside closed windowclose opengl "$destroyed"
endFromOutside closed-software windowclose software "$destroyed"
echo "window killed test: passed"
