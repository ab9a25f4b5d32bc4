#!/usr/bin/env bash
# The real window among a desktop's windows: on a virtual 1024 x 768 X display managed by
# openbox, started by a user whose locale is C, on a machine whose sound library finds no device.
# The window opens at the largest scale that fits, centred with its frame; its title is UTF-8 and
# follows the gene's name after a Save; it keeps a size of 640 x 400 at least; F11 and Alt+Enter
# switch full screen, where the screen is shown centred; the sound library says nothing. A
# window started with --fullscreen fills the display, a gene that cannot be read is named
# on standard error, and a gene read as one line is said in the title.
# Usage: desktop_test.sh CODON-GARDEN SAMPLES-FOLDER
set -euo pipefail

binary=$(realpath "$1")
samples=$(realpath "$2")

source "$(dirname "$0")/window_preamble.sh"
beginWindowTest "desktop test" desktop "err=standard error"
openVirtualDisplay
export XDG_CONFIG_HOME="$work/config"
mkdir -p "$XDG_STATE_HOME" "$HOME" "$XDG_CONFIG_HOME"
cp "$samples"/*.DNA "$work/"
cd "$work"

startWindowManager

# An empty configuration for ALSA: it finds no device on any machine, and says so unless told
# to keep quiet.
: > "$work/alsa.conf"
startProgram() {  # options...
    env -u LC_ALL -u LC_CTYPE -u LC_MESSAGES LANG=C SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=alsa \
        ALSA_CONFIG_PATH="$work/alsa.conf" "$binary" "$@" >out 2>err &
    programPid=$!
}

# The inside of the window on the screen: sets left, top, width and height.
insideOf() {  # window
    local info
    info=$(xwininfo -id "$1" 2>/dev/null) || fail "the window is gone"
    left=$(sed -n 's/.*Absolute upper-left X: *//p' <<<"$info")
    top=$(sed -n 's/.*Absolute upper-left Y: *//p' <<<"$info")
    width=$(sed -n 's/.*Width: *//p' <<<"$info")
    height=$(sed -n 's/.*Height: *//p' <<<"$info")
    [ -n "$left" ] && [ -n "$top" ] && [ -n "$width" ] && [ -n "$height" ] ||
        fail "xwininfo did not tell where the window is: $info"
}
# Polls until the window's inside is WIDTHxHEIGHT.
waitForSize() {  # window width height
    local end
    end=$(deadlineAfter)
    while beforeDeadline "$end"; do
        insideOf "$1"
        [ "$width" -eq "$2" ] && [ "$height" -eq "$3" ] && return 0
        sleep 0.1
    done
    fail "the window is ${width}x$height, not $2x$3"
}
pixel() {  # x y of the virtual screen, as the last shot showed it
    pixelOf "$work/pixel.rgb" "$1" "$2"
}

dash=$'\xe2\x80\x94'
startProgram NUKL.DNA
window=$(findWindow "$programPid" "Codon Garden $dash NUKL")

# 1280 x 800 does not fit 1024 x 768: scale 1, centred with the frame openbox gives it.
waitForSize "$window" 640 400
extents=$(waitForProperty "$window" _NET_FRAME_EXTENTS)
read -r frameLeft frameRight frameTop frameBottom <<<"${extents//,/}"
[[ "$frameLeft $frameRight $frameTop $frameBottom" =~ ^[0-9]+\ [0-9]+\ [0-9]+\ [0-9]+$ ]] ||
    fail "_NET_FRAME_EXTENTS is '$extents', not four numbers"
expectedLeft=$(((1024 - (640 + frameLeft + frameRight)) / 2 + frameLeft))
expectedTop=$(((768 - (400 + frameTop + frameBottom)) / 2 + frameTop))
insideOf "$window"
[ "$left,$top" = "$expectedLeft,$expectedTop" ] ||
    fail "the window is at $left,$top, not centred at $expectedLeft,$expectedTop (frame $frameLeft $frameRight $frameTop $frameBottom)"

# Not to be shrunk below the screen's own size.
xprop -id "$window" WM_NORMAL_HINTS 2>/dev/null | grep -q "program specified minimum size: 640 by 400" ||
    fail "the window asks for no minimum size of 640 x 400"
xdotool windowsize "$window" 320 200
sleep 0.3
waitForSize "$window" 640 400

# Full screen and back, with either key.
focusWindow "$window"
for toggle in F11 alt+Return; do
    xdotool key --clearmodifiers "$toggle"
    waitForSize "$window" 1024 768
    [[ $(waitForProperty "$window" _NET_WM_STATE) == *_NET_WM_STATE_FULLSCREEN* ]] || fail "$toggle: not full screen"
    # The screen at scale 1 in the middle: the title banner's reverse white starts at (192, 184).
    # A busy machine may take a while to draw the first full-screen frame.
    waitForPixel 193 185 "255 255 255" "$toggle: the screen centred in full screen"
    [ "$(pixel 191 185)" = "0 0 0" ] || fail "$toggle: something is drawn left of the centred screen"
    xdotool key --clearmodifiers "$toggle"
    waitForSize "$window" 640 400
done

# A Save renames the gene: the title follows.
# Each key is typed once the screen shows that the one before has been taken.
insideOf "$window"
xdotool key --clearmodifiers Escape
waitForPixel $((left + 225)) $((top + 362)) "0 0 255" "the menu after Esc"
xdotool key --clearmodifiers Return
waitForSaveField "$left" "$top" 0 "Save"
xdotool type --delay 30 KID
waitForSaveField "$left" "$top" 3 "KID typed"
xdotool key --clearmodifiers Return
waitForTitle "$window" "Codon Garden $dash KID"
[ -e KID.DNA ] || fail "the Save wrote no KID.DNA"

xdotool key --clearmodifiers Escape Right Return
waitForEnd "$programPid"
programPid=""
[ "$endStatus" -eq 0 ] || fail "Quit ended the program with status $endStatus"
grep -qi "alsa" err && fail "the sound library spoke on standard error"

# --- Started in full screen.
# Quit from the keyboard once the size is seen: a run quitting by itself could end before it is.
startProgram --fullscreen NUKL.DNA
window=$(findWindow "$programPid" "Codon Garden $dash NUKL")
waitForSize "$window" 1024 768
focusWindow "$window"
xdotool key --clearmodifiers Escape Right Return
waitForEnd "$programPid"
programPid=""
[ "$endStatus" -eq 0 ] || fail "the full-screen run ended with status $endStatus"

# --- A gene that cannot be read: the file is named with the failure, and the title says it in
# English until a key is pressed.
startProgram MISSING
window=$(findWindow "$programPid" "Codon Garden $dash MISSING.DNA: no such file" prefix)
case $(titleOf "$window") in
    "Codon Garden $dash MISSING.DNA: no such file"*) ;;
    *) fail "the title does not say the file is missing: $(titleOf "$window")" ;;
esac
sleep 3
kill -0 "$programPid" 2>/dev/null || fail "the failure did not wait for a key"
xdotool key --clearmodifiers space
waitForEnd "$programPid"
programPid=""
[ "$endStatus" -eq 1 ] || fail "a missing gene ended the program with status $endStatus, not 1"
grep -qxF "codon-garden: MISSING.DNA: no such file (ERR=53)" err ||
    fail "the failure does not name the gene's file"

# --- A gene whose lines end in LF alone: read as one line, as the format reads it, but the title
# says so in English, and the run ends with status 1.
printf 'AGE=5\nMOM=X\nDNA=ATGCCA\n' > TYPED.DNA
startProgram TYPED
window=$(findWindow "$programPid" "Codon Garden $dash TYPED $dash TYPED.DNA: its lines end in LF alone" prefix)
xdotool windowfocus --sync "$window" 2>/dev/null || true
xdotool key --clearmodifiers Escape Right Return
waitForEnd "$programPid"
programPid=""
[ "$endStatus" -eq 1 ] || fail "a gene read as one line ended the program with status $endStatus, not 1"
grep -qF "TYPED.DNA: its lines end in LF alone" err || fail "standard error does not say the gene was read as one line"
grep -qi "alsa" err && fail "the sound library spoke on standard error"
echo "desktop test: passed"
