#!/usr/bin/env bash
# The real window among a desktop's windows: on a virtual 1024 x 768 X display managed by
# openbox, started by a user whose locale is C, on a machine whose sound library finds no device.
# The window opens at the largest scale that fits, centred with its frame; its title is UTF-8 and
# follows the gene's name after a Save; it keeps a size of 640 x 400 at least; F11 and Alt+Enter
# switch full screen, where the screen is shown centred; the sound library says nothing. A
# window started with --fullscreen fills the display, and a gene that cannot be read is named
# on standard error.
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

openbox >"$work/openbox.log" 2>&1 &
managerPid=$!
for _ in $(seq 100); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id" && break
    kill -0 "$managerPid" 2>/dev/null || fail "openbox did not start: $(cat "$work/openbox.log")"
    sleep 0.1
done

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
    info=$(xwininfo -id "$1")
    left=$(sed -n 's/.*Absolute upper-left X: *//p' <<<"$info")
    top=$(sed -n 's/.*Absolute upper-left Y: *//p' <<<"$info")
    width=$(sed -n 's/.*Width: *//p' <<<"$info")
    height=$(sed -n 's/.*Height: *//p' <<<"$info")
}
# Polls until the window's inside is WIDTHxHEIGHT.
waitForSize() {  # window width height
    for _ in $(seq 50); do
        insideOf "$1"
        [ "$width" -eq "$2" ] && [ "$height" -eq "$3" ] && return 0
        sleep 0.1
    done
    fail "the window is ${width}x$height, not $2x$3"
}
pixel() {  # x y of the virtual screen
    od -An -tu1 -j "$((($2 * 1024 + $1) * 3))" -N3 "$work/shot.rgb" | xargs
}

dash=$'\xe2\x80\x94'
startProgram NUKL.DNA
window=$(findWindow "$programPid")
waitForTitle "$window" "Codon Garden $dash NUKL"

# 1280 x 800 does not fit 1024 x 768: scale 1, centred with the frame openbox gives it.
waitForSize "$window" 640 400
read -r frameLeft frameRight frameTop frameBottom < <(
    xprop -id "$window" -notype _NET_FRAME_EXTENTS | sed 's/.*= //; s/,//g')
expectedLeft=$(((1024 - (640 + frameLeft + frameRight)) / 2 + frameLeft))
expectedTop=$(((768 - (400 + frameTop + frameBottom)) / 2 + frameTop))
insideOf "$window"
[ "$left,$top" = "$expectedLeft,$expectedTop" ] ||
    fail "the window is at $left,$top, not centred at $expectedLeft,$expectedTop (frame $frameLeft $frameRight $frameTop $frameBottom)"

# Not to be shrunk below the screen's own size.
xprop -id "$window" WM_NORMAL_HINTS | grep -q "program specified minimum size: 640 by 400" ||
    fail "the window asks for no minimum size of 640 x 400"
xdotool windowsize "$window" 320 200
sleep 0.3
waitForSize "$window" 640 400

# Full screen and back, with either key.
xdotool windowfocus --sync "$window" 2>/dev/null || true
for toggle in F11 alt+Return; do
    xdotool key --clearmodifiers "$toggle"
    waitForSize "$window" 1024 768
    xprop -id "$window" _NET_WM_STATE | grep -q _NET_WM_STATE_FULLSCREEN || fail "$toggle: not full screen"
    # The screen at scale 1 in the middle: the title banner's reverse white starts at (192, 184).
    # A busy machine may take a while to draw the first full-screen frame.
    for _ in $(seq 25); do
        sleep 0.2
        shoot "$work/shot.rgb"
        [ "$(pixel 193 185)" = "255 255 255" ] && break
    done
    [ "$(pixel 193 185)" = "255 255 255" ] || fail "$toggle: the screen is not centred in full screen"
    [ "$(pixel 191 185)" = "0 0 0" ] || fail "$toggle: something is drawn left of the centred screen"
    xdotool key --clearmodifiers "$toggle"
    waitForSize "$window" 640 400
done

# A Save renames the gene: the title follows.
xdotool key --clearmodifiers Escape
sleep 0.3
xdotool key --clearmodifiers Return
sleep 0.3
xdotool type --delay 30 KID
xdotool key --clearmodifiers Return
waitForTitle "$window" "Codon Garden $dash KID"
[ -e KID.DNA ] || fail "the Save wrote no KID.DNA"

xdotool key --clearmodifiers Escape Right Return
waitForEnd "$programPid"
programPid=""
[ "$endStatus" -eq 0 ] || fail "Quit ended the program with status $endStatus"
grep -qi "alsa" err && fail "the sound library spoke on standard error"

# --- Started in full screen.
printf '1 ESC\n1 RIGHT\n1 ENTER\n' > quit.txt
startProgram --fullscreen --keys quit.txt NUKL.DNA
window=$(findWindow "$programPid")
waitForSize "$window" 1024 768
waitForEnd "$programPid"
programPid=""
[ "$endStatus" -eq 0 ] || fail "the full-screen run ended with status $endStatus"

# --- A gene that cannot be read: the file is named with the failure, and the title says it in
# English until a key is pressed.
startProgram MISSING
window=$(findWindow "$programPid")
for _ in $(seq 100); do
    case $(titleOf "$window") in "Codon Garden $dash MISSING.DNA: no such file"*) break ;; esac
    sleep 0.1
done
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
grep -qxF "codon-garden: MISSING.DNA: ファイルが見つかりません(ERR=53)" err ||
    fail "the failure does not name the gene's file"
grep -qi "alsa" err && fail "the sound library spoke on standard error"
echo "desktop test: passed"
