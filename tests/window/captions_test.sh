#!/usr/bin/env bash
# F4's English captions on a virtual X display: they show in the window (in their own colour,
# beside the labels) and leave the run as it is: the screenshot, text dump and record log of a
# paced window run with captions on equal a headless run's of the same script.
# Usage: captions_test.sh CODON-GARDEN SAMPLES-FOLDER
set -euo pipefail

binary=$(realpath "$1")
samples=$(realpath "$2")

source "$(dirname "$0")/window_preamble.sh"
beginWindowTest "captions test" captions headless/err window/err
openVirtualDisplay

printf '1 K\n' > "$work/keys.txt"
trials=1200
for run in headless window; do
    mkdir "$work/$run"
    cp "$samples/NUKL.DNA" "$work/$run/"
done
(cd "$work/headless" && timeout 60 "$binary" --headless --mute --keys ../keys.txt --trials "$trials" \
    --screenshot final.png --text-dump final.txt NUKL.DNA >out 2>err) ||
    fail "the headless run ended with status $?"

(cd "$work/window" && SDL_AUDIODRIVER=dummy exec timeout 90 "$binary" --mute --scale 1 --pace 200 \
    --keys ../keys.txt --trials "$trials" --screenshot final.png --text-dump final.txt \
    NUKL.DNA >out 2>err) &
windowPid=$!
windowId=$(findWindowOfClass "$windowPid")
sleep 0.5
# The run's 1200 trials at 200 a second leave six seconds for the two shots; a run that ends
# before its second shot fails here, saying so, rather than waiting on a window that is gone.
captionPixels() {  # file what
    kill -0 "$windowPid" 2>/dev/null || fail "the run ended before $2"
    shootWindow "$windowId" "$work/$1" "$2"
    # The captions' colour, (255, 220, 110), appears nowhere on the emulated screen.
    convert "$work/$1" -fill black +opaque 'rgb(255,220,110)' -fill white -opaque 'rgb(255,220,110)' \
        -colorspace Gray -format '%[fx:mean*w*h]' info: | cut -d. -f1
}
before=$(captionPixels off.png "the shot before F4")
xdotool key --window "$windowId" F4
sleep 0.5
after=$(captionPixels on.png "the shot with the captions")
[ "$before" -eq 0 ] || fail "caption-coloured pixels before F4: $before"
[ "$after" -gt 500 ] || fail "F4 drew no captions ($after caption pixels)"

waitForEnd "$windowPid"
windowPid=""
[ "$endStatus" -eq 0 ] || fail "the window run ended with status $endStatus"
for file in KIROKU.DAT final.txt final.png; do
    cmp -s "$work/headless/$file" "$work/window/$file" || fail "$file differs with captions shown"
done
echo "captions test: passed"
