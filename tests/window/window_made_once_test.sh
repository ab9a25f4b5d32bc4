#!/usr/bin/env bash
# The window is made once: on a virtual X display watched from its root window, the program's
# start shows one window of codon-garden and destroys none, whether it starts in a window or in
# full screen. A window made, shown and destroyed again flashes up before the user's eyes and
# can be taken by a window manager or a test for the program's window just before it vanishes.
# Usage: window_made_once_test.sh CODON-GARDEN WINDOW-WATCH SAMPLES-FOLDER
set -euo pipefail

binary=$(realpath "$1")
watcher=$(realpath "$2")
samples=$(realpath "$3")

source "$(dirname "$0")/window_preamble.sh"
beginWindowTest "window-made-once test" once "err=standard error" "watch.txt=the windows seen"
openVirtualDisplay
mkdir -p "$XDG_STATE_HOME" "$HOME"
cp "$samples/NUKL.DNA" "$work/"
cd "$work"
printf '1 K\n' > keys.txt
watchPid=""
trap 'kill $watchPid 2>/dev/null || true; endWindowTest' EXIT

for start in windowed fullscreen; do
    options=(--mute --keys keys.txt)
    [ "$start" = fullscreen ] && options+=(--fullscreen)
    rm -f KIROKU.DAT
    "$watcher" codon-garden >watch.txt 2>watch.err &
    watchPid=$!
    watchEnd=$(deadlineAfter)
    until grep -qx ready watch.txt; do
        kill -0 "$watchPid" 2>/dev/null || fail "$start: the watch did not start: $(cat watch.err)"
        beforeDeadline "$watchEnd" || fail "$start: the watch never began"
        sleep 0.05
    done

    SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy "$binary" "${options[@]}" NUKL.DNA >out 2>err &
    programPid=$!
    window=$(findWindow "$programPid" $'Codon Garden \xe2\x80\x94 NUKL' prefix)
    # Its scripted K records from trial 1, which runs only once the window is made and shown:
    # a record past the headers says the start is over.
    runEnd=$(deadlineAfter)
    until [ "$(wc -l < KIROKU.DAT 2>/dev/null || echo 0)" -gt 2 ]; do
        kill -0 "$programPid" 2>/dev/null || fail "$start: the program ended early"
        beforeDeadline "$runEnd" || fail "$start: the run never recorded a trial"
        sleep 0.1
    done
    kill -TERM "$watchPid"
    wait "$watchPid" || fail "$start: the watch failed: $(cat watch.err)"
    watchPid=""
    grep -qx stopped watch.txt || fail "$start: the watch did not finish its account"
    kill -TERM "$programPid"
    waitForEnd "$programPid"
    programPid=""

    # The windows the program named codon-garden, those mapped, and those destroyed. SDL's look
    # at what OpenGL offers makes a small window of its own that is never named nor shown; it
    # is no window of the user's.
    named=$(awk '$1 == "named" { print $2 }' watch.txt | sort -u)
    mapped=$(awk '$1 == "map" { print $2 }' watch.txt)
    destroyed=$(awk '$1 == "destroy" { print $2 }' watch.txt)
    [ "$(wc -w <<<"$named")" -eq 1 ] || fail "$start: $(wc -w <<<"$named") windows were named codon-garden"
    [ "$named" = "$(printf '0x%x' "$window")" ] || fail "$start: the window named is $named, the one found $window"
    [ "$mapped" = "$named" ] || fail "$start: the windows shown were $(xargs <<<"$mapped"), not $named alone"
    for gone in $destroyed; do
        grep -qx "$gone" <<<"$named"$'\n'"$mapped" && fail "$start: window $gone was destroyed during the start"
    done
    echo "$start: one window, $named, made and shown once"
done
echo "window-made-once test: passed"
