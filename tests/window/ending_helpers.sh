# Sourced after window_preamble.sh by the tests that end the window from outside and look at
# what the run kept: each ending runs in a folder of its own, whose logs a failure names and
# shows; the run is started on NUKL recording from trial 1; its record log's last record is read
# and its recovery copy checked against it.

# beginEndingTest NAME PREFIX: the scratch folder and the virtual display.
beginEndingTest() {
    beginWindowTest "$1" "$2"
    ending=""
    openVirtualDisplay
}

fail() {
    local log
    echo "$testName ($ending): $*" >&2
    for log in program.out program.err; do
        [ -s "$work/$ending/$log" ] && { echo "--- $log" >&2; cat "$work/$ending/$log" >&2; }
    done
    exit 1
}

# The last record of a log as "GENERATION DNA"; the file must end with its line end.
lastRecord() {  # log
    [ "$(tail -c 2 "$1" | od -An -tx1 | tr -d ' \n')" = 0d0a ] || fail "the record log ends mid-line"
    tail -n 1 "$1" | tr -d '\r' | perl -ne '/^\s*(-?\d+)\s*,[^,]*,[^,]*,"([^"]*)"$/ or exit 1; print "$1 $2\n"' ||
        fail "the last record is not whole: $(tail -n 1 "$1")"
}

# The gene file as "GENERATION DNA".
geneOf() {  # gene file
    tr -d '\r' < "$1" | perl -ne '$age = $1 if /^AGE=\s*(-?\d+)/; $dna = $1 if /^DNA=(.*)$/; END { print "$age $dna\n" }'
}

# startEnding NAME [VARIABLE=VALUE...] -- OPTION...: in the folder work/NAME, starts the window
# on NUKL with the options and the environment given, recording from trial 1; sets programPid
# and window once the window is shown and the record log holds a few records.
startEnding() {
    ending=$1
    shift
    local environment=()
    while [ "$1" != -- ]; do environment+=("$1"); shift; done
    shift
    mkdir "$work/$ending"
    cd "$work/$ending"
    cp "$samples/NUKL.DNA" .
    printf '1 K\n' > keys.txt
    env SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy "${environment[@]}" \
        "$binary" --mute --keys keys.txt --scale 1 "$@" NUKL.DNA >program.out 2>program.err &
    programPid=$!
    window=$(findWindow "$programPid" $'Codon Garden \xe2\x80\x94 NUKL' prefix)
    waitForFileSize KIROKU.DAT 4096 "the run's first records"
}

# expectEnd STATUS: waits for the program to end with STATUS.
expectEnd() {  # status
    waitForEnd "$programPid"
    programPid=""
    [ "$endStatus" -eq "$1" ] || fail "ended with status $endStatus, not $1"
}

# The recovery copy that standard error names, in copy; it must hold the log's last reference.
checkRecoveryCopy() {
    copy=$(sed -n 's/^codon-garden: the last reference is kept in //p' program.err | tail -n 1)
    [ -n "$copy" ] || fail "standard error does not say where the copy is"
    [ -f "$copy" ] || fail "no recovery copy at $copy"
    [ "$(geneOf "$copy")" = "$(lastRecord KIROKU.DAT)" ] ||
        fail "the copy holds $(geneOf "$copy" | cut -c1-40), the log ends with $(lastRecord KIROKU.DAT | cut -c1-40)"
}
