#!/usr/bin/env bash
# The real window on a virtual X display, ended by closing it (status 130) and by SIGTERM
# (status 143): each time the record log is complete and the recovery copy holds the reference
# of that moment, which a headless run on the copy shows as the window's last screen showed it.
# Usage: window_endings_test.sh CODON-GARDEN CLOSE-REQUEST SAMPLES-FOLDER
set -euo pipefail

binary=$(realpath "$1")
closeRequest=$(realpath "$2")
samples=$(realpath "$3")

source "$(dirname "$0")/window_preamble.sh"
beginWindowTest "window endings test" window-endings
# Each ending keeps its logs in a folder of its own, which the failure names and shows.
ending=""
fail() {
    echo "window endings test ($ending): $*" >&2
    for log in program.out program.err; do
        [ -s "$work/$ending/$log" ] && { echo "--- $log" >&2; cat "$work/$ending/$log" >&2; }
    done
    exit 1
}
openVirtualDisplay

# Rows 7, 9, 11 and 13 up to the gap before the mutant's side: the reference's name, parent,
# birth generation and life value.
referencePanel() {
    perl -ne 'if ($. == 7 || $. == 9 || $. == 11 || $. == 13) { s/^(\s*\S.*?)\s{3,}.*$/$1/s; print "$_\n" }' "$1"
}

# The last record of a log as "GENERATION DNA"; the file must end with its line end.
lastRecord() {
    [ "$(tail -c 2 "$1" | od -An -tx1 | tr -d ' \n')" = 0d0a ] || fail "the record log ends mid-line"
    tail -n 1 "$1" | tr -d '\r' | perl -ne '/^\s*(-?\d+)\s*,[^,]*,[^,]*,"([^"]*)"$/ or exit 1; print "$1 $2\n"' ||
        fail "the last record is not whole: $(tail -n 1 "$1")"
}

# The gene file as "GENERATION DNA".
geneOf() {
    tr -d '\r' < "$1" | perl -ne '$age = $1 if /^AGE=\s*(-?\d+)/; $dna = $1 if /^DNA=(.*)$/; END { print "$age $dna\n" }'
}

runAndEnd() {  # NAME STATUS HOW
    ending=$1
    local expected=$2 how=$3
    mkdir "$work/$ending"
    cd "$work/$ending"
    cp "$samples/NUKL.DNA" .
    printf '1 K\n' > keys.txt
    SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy \
        "$binary" --mute --keys keys.txt --scale 1 --text-dump last.txt NUKL.DNA >program.out 2>program.err &
    programPid=$!
    local window end
    window=$(findWindow "$programPid" $'Codon Garden \xe2\x80\x94 NUKL')
    end=$(deadlineAfter)
    while beforeDeadline "$end"; do
        [ "$(stat -c %s KIROKU.DAT 2>/dev/null || echo 0)" -gt 4096 ] && break
        kill -0 "$programPid" 2>/dev/null || fail "the program ended early"
        sleep 0.1
    done
    [ "$(stat -c %s KIROKU.DAT 2>/dev/null || echo 0)" -gt 4096 ] || fail "the run never got going"
    case $how in
        close) "$closeRequest" "$window" || fail "the close request could not be sent" ;;
        *) kill "-$how" "$programPid" ;;
    esac
    waitForEnd "$programPid"
    programPid=""
    [ "$endStatus" -eq "$expected" ] || fail "ended with status $endStatus, not $expected"

    # Each run keeps a copy of its own, named for its start: the one standard error names.
    local copy
    copy=$(sed -n 's/^codon-garden: the last reference is kept in //p' program.err | tail -n 1)
    [ -n "$copy" ] || fail "standard error does not say where the copy is"
    case $copy in
        "$XDG_STATE_HOME"/codon-garden/recovery/NUKL-[0-9]*.DNA) ;;
        *) fail "the copy is not the run's own in the recovery folder: $copy" ;;
    esac
    [ -f "$copy" ] || fail "no recovery copy at $copy"
    [ "$(geneOf "$copy")" = "$(lastRecord KIROKU.DAT)" ] ||
        fail "the copy holds $(geneOf "$copy" | cut -c1-40), the log ends with $(lastRecord KIROKU.DAT | cut -c1-40)"

    # The copy, run on its own, shows the reference as the window's last screen did.
    mkdir reload
    cp "$copy" reload/NUKL.DNA
    (cd reload && "$binary" --headless --no-recovery --trials 0 --text-dump shown.txt NUKL >out 2>err) ||
        fail "the copy did not load: $(cat reload/err)"
    [ "$(referencePanel reload/shown.txt)" = "$(referencePanel last.txt)" ] ||
        fail "the reloaded copy shows $(referencePanel reload/shown.txt | xargs), the window showed $(referencePanel last.txt | xargs)"
    [ -n "$(referencePanel last.txt | xargs)" ] || fail "the window's last screen shows no reference"
    cd "$work"
}

runAndEnd closed 130 close
runAndEnd terminated 143 TERM
echo "window endings test: passed"
