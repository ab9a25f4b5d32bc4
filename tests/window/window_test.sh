#!/usr/bin/env bash
# The real window on a virtual X display: it opens, shows the frame and, after ESC typed on the
# keyboard, the menu box; a key script's key is merged in; Quit ends it with status 0.
# Usage: window_test.sh CODON-GARDEN SAMPLES-FOLDER
set -euo pipefail

binary=$(realpath "$1")
samples=$(realpath "$2")

source "$(dirname "$0")/window_preamble.sh"
beginWindowTest "window test" window program.out program.err
openVirtualDisplay

cp "$samples"/*.DNA "$work/"
cd "$work"
# Recording starts from the script at trial 1, while the menu comes from the real keyboard.
printf '# merged with the keyboard\n1 K\n' > keys.txt

SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy \
    "$binary" --keys keys.txt --scale 1 NUKL.DNA >program.out 2>program.err &
programPid=$!

window=$(findWindow "$programPid" $'Codon Garden \xe2\x80\x94 NUKL' prefix)
windowGeometry "$window"
[ "$WIDTH" -eq 640 ] && [ "$HEIGHT" -eq 400 ] || fail "window is ${WIDTH}x${HEIGHT}, not 640x400 at scale 1"
focusWindow "$window"

# "R G B" of a pixel of the emulated screen, whose top left stands at X, Y on the display, as
# the last shot showed it.
pixel() { pixelOf "$work/pixel.rgb" $((X + $1)) $((Y + $2)); }
expectPixel() {  # x y "R G B" what
    local seen
    seen=$(pixel "$1" "$2")
    [ "$seen" = "$3" ] || fail "$4 at ($1, $2): expected $3, saw $seen"
}

white="255 255 255"
blue="0 0 255"
black="0 0 0"

waitForPixel $((X + 219)) $((Y + 130)) "$white" "the viewport frame"
xdotool key --clearmodifiers Escape
waitForPixel $((X + 225)) $((Y + 362)) "$blue" "the menu box after ESC"

# The viewport frame, one pixel outside the creature's square.
for point in "219 130" "421 130" "320 29" "320 231" "219 29" "421 231"; do
    expectPixel $point "$white" "viewport frame"
done
expectPixel 218 130 "$black" "outside the viewport frame"
# The title banner in reverse white.
expectPixel 1 1 "$white" "title banner"
# The menu box: a white outline around a blue fill.
for point in "220 359" "420 391" "320 359" "220 375"; do
    expectPixel $point "$white" "menu box outline"
done
for point in "221 360" "225 362" "419 390" "300 375" "400 365"; do
    expectPixel $point "$blue" "menu box fill"
done
expectPixel 219 375 "$black" "left of the menu box"

xdotool key --clearmodifiers Right
xdotool key --clearmodifiers Return

waitForEnd "$programPid"
programPid=""
[ "$endStatus" -eq 0 ] || fail "Quit ended the program with status $endStatus"

# The scripted K started the record log; Quit closed it complete.
[ -f KIROKU.DAT ] || fail "the scripted K did not start the record log"
[ "$(wc -l < KIROKU.DAT)" -ge 2 ] || fail "the record log lacks its header lines"
echo "window test: passed"
