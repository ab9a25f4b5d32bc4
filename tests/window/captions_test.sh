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
trials=500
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
windowId=""
for _ in $(seq 100); do
    windowId=$(xdotool search --class codon-garden 2>/dev/null | head -n 1 || true)
    [ -n "$windowId" ] && break
    sleep 0.1
done
[ -n "$windowId" ] || fail "no window appeared"
sleep 0.5
captionPixels() {
    import -window "$windowId" "$work/$1"
    # The captions' colour, (255, 220, 110), appears nowhere on the emulated screen.
    convert "$work/$1" -fill black +opaque 'rgb(255,220,110)' -fill white -opaque 'rgb(255,220,110)' \
        -colorspace Gray -format '%[fx:mean*w*h]' info: | cut -d. -f1
}
before=$(captionPixels off.png)
xdotool key --window "$windowId" F4
sleep 0.5
after=$(captionPixels on.png)
[ "$before" -eq 0 ] || fail "caption-coloured pixels before F4: $before"
[ "$after" -gt 500 ] || fail "F4 drew no captions ($after caption pixels)"

status=0
wait "$windowPid" || status=$?
windowPid=""
[ "$status" -eq 0 ] || fail "the window run ended with status $status"
for file in KIROKU.DAT final.txt final.png; do
    cmp -s "$work/headless/$file" "$work/window/$file" || fail "$file differs with captions shown"
done
echo "captions test: passed"
