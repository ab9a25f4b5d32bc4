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
source "$(dirname "$0")/ending_helpers.sh"
beginEndingTest "window endings test" window-endings

# Rows 7, 9, 11 and 13 up to the gap before the mutant's side: the reference's name, parent,
# birth generation and life value.
referencePanel() {
    perl -ne 'if ($. == 7 || $. == 9 || $. == 11 || $. == 13) { s/^(\s*\S.*?)\s{3,}.*$/$1/s; print "$_\n" }' "$1"
}

runAndEnd() {  # NAME STATUS HOW
    local expected=$2 how=$3
    startEnding "$1" -- --text-dump last.txt
    case $how in
        close) "$closeRequest" "$window" || fail "the close request could not be sent" ;;
        *) kill "-$how" "$programPid" ;;
    esac
    expectEnd "$expected"

    # Each run keeps a copy of its own, named for its start: the one standard error names.
    checkRecoveryCopy
    case $copy in
        "$XDG_STATE_HOME"/codon-garden/recovery/NUKL-[0-9]*.DNA) ;;
        *) fail "the copy is not the run's own in the recovery folder: $copy" ;;
    esac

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
