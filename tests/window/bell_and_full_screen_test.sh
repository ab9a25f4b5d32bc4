#!/usr/bin/env bash
# The window's bell keys and its full screen, on a virtual 1920 x 1080 X display managed by
# openbox, with a sound driver that plays nothing (so the bell keeps its length, as a real one
# does). F8 past what the bell lets through says so in the title; F9 mutes and unmutes, and muted
# the note is not given; a pace the bell allows gets no note either. Full screen shows the
# screen at the largest whole scale that fits the display (2 here), not the window's (1).
# Usage: bell_and_full_screen_test.sh CODON-GARDEN SAMPLES-FOLDER
set -euo pipefail

binary=$(realpath "$1")
samples=$(realpath "$2")

source "$(dirname "$0")/window_preamble.sh"
beginWindowTest "bell and full screen test" bell-full-screen "err=standard error" "xvfb.err=Xvfb"
mkdir -p "$XDG_STATE_HOME" "$HOME"
cp "$samples/NUKL.DNA" "$work/"
cd "$work"

# A display larger than the others, so that full screen has a scale of its own to find.
openVirtualDisplay 1920x1080
screenWidth=1920
startWindowManager

dash=$'\xe2\x80\x94'
name="Codon Garden $dash NUKL"
startProgram() {  # options...
    SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy "$binary" "$@" NUKL.DNA >out 2>err &
    programPid=$!
    window=$(findWindow "$programPid")
    focusWindow "$window"
    waitForTitle "$window" "$name"
    # The bell's hold on the run is read over its last two seconds.
    sleep 2.5
}
# Polls the title until it matches the glob PATTERN.
waitForTitleLike() {  # pattern
    local end seen=""
    end=$(deadlineAfter)
    while beforeDeadline "$end"; do
        seen=$(titleOf "$window")
        # shellcheck disable=SC2053
        [[ $seen == $1 ]] && return 0
        sleep 0.1
    done
    fail "the title stayed '$seen', never like '$1'"
}
noBellNote() {
    case $(titleOf "$window") in *"bell paces"*) fail "the bell's note came: $(titleOf "$window")" ;; esac
}
pixel() {  # x y of the virtual screen, as the last shot showed it
    pixelOf "$work/pixel.rgb" "$1" "$2"
}

# --- Sound on and no limit asked for: NUKL's early acceptances, a quarter of its trials, each
# hold the run for the bell's tenth of a second.
startProgram --scale 1
xdotool key --clearmodifiers F8
waitForTitle "$window" "$name $dash pace unlimited $dash the bell paces the run: F9 mutes"
xdotool key --clearmodifiers F9
waitForTitleLike "$name*$dash muted"
xdotool key --clearmodifiers F8
waitForTitleLike "$name $dash pace unlimited*"
noBellNote
xdotool key --clearmodifiers F9
waitForTitleLike "$name*$dash sound on"

# Full screen at scale 2, centred: the title banner's reverse white starts at (320, 140).
xdotool key --clearmodifiers F11
waitForPixel 321 141 "255 255 255" "the screen at scale 2, centred in full screen"
[ "$(pixel 319 141)" = "0 0 0" ] || fail "something is drawn left of the screen in full screen"
xdotool key --clearmodifiers F11
xdotool key --clearmodifiers Escape Right Return
waitForEnd "$programPid"
programPid=""
[ "$endStatus" -eq 0 ] || fail "Quit ended the program with status $endStatus"

# --- A pace the bell lets through gets no note.
startProgram --pace 1 --scale 1
xdotool key --clearmodifiers F8
waitForTitleLike "$name $dash pace 2 trials/s*"
noBellNote
kill -TERM "$programPid"
waitForEnd "$programPid"
programPid=""
[ "$endStatus" -eq 143 ] || fail "SIGTERM ended the run with status $endStatus, not 143"
echo "bell and full screen test: passed"
