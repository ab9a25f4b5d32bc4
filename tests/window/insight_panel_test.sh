#!/usr/bin/env bash
# The insight panel and the explaining overlay in the real window on a virtual X display: the
# panel opens beside the screen and widens the window, F1 closes it again, and neither the panel
# nor the overlay changes anything of the run: a paced window run with both leaves the same
# record log, final text and final picture as a headless run of the same script.
# Usage: insight_panel_test.sh CODON-GARDEN SAMPLES-FOLDER
set -euo pipefail

binary=$(realpath "$1")
samples=$(realpath "$2")

source "$(dirname "$0")/window_preamble.sh"
beginWindowTest "insight-panel test" panel headless/err window/err
openVirtualDisplay

cat > "$work/keys.txt" <<'KEYS'
1 K
150 SPACE
300 SPACE
KEYS
trials=600

for run in headless window; do
    mkdir "$work/$run"
    cp "$samples/NUKL.DNA" "$work/$run/"
done

(cd "$work/headless" && timeout 60 "$binary" --headless --mute --keys ../keys.txt --trials "$trials" \
    --screenshot final.png --text-dump final.txt NUKL.DNA >out 2>err) ||
    fail "the headless run ended with status $?"

# 200 trials a second leaves the run going for about three seconds, time to look at it.
(cd "$work/window" && SDL_AUDIODRIVER=dummy exec timeout 90 "$binary" --mute --scale 1 --panel \
    --pace 200 --keys ../keys.txt --trials "$trials" --screenshot final.png --text-dump final.txt \
    NUKL.DNA >out 2>err) &
windowPid=$!

windowId=""
for _ in $(seq 100); do
    windowId=$(xdotool search --class codon-garden 2>/dev/null | head -n 1 || true)
    [ -n "$windowId" ] && break
    sleep 0.1
done
[ -n "$windowId" ] || fail "no window appeared"
sleep 1
width() { xwininfo -id "$windowId" | awk '/Width:/ {print $2}'; }
openWidth=$(width)
[ "$openWidth" -gt 640 ] || fail "the window is $openWidth pixels wide with the panel open"

xdotool key --window "$windowId" F2
sleep 0.5
import -window root "$work/shot.png"
# The panel's part of the window is drawn, not left black.
lit=$(convert "$work/shot.png" -crop "$((openWidth - 640 - 20))x300+$((640 + 10))+10" \
    -colorspace Gray -format '%[fx:mean > 0.03 ? 1 : 0]' info:)
[ "$lit" = 1 ] || fail "nothing is drawn where the panel should be"

xdotool key --window "$windowId" F1
sleep 0.5
closedWidth=$(width)
[ "$closedWidth" -lt "$openWidth" ] || fail "F1 left the window $closedWidth pixels wide (open: $openWidth)"

status=0
wait "$windowPid" || status=$?
windowPid=""
[ "$status" -eq 0 ] || fail "the window run ended with status $status"

for file in KIROKU.DAT final.txt final.png; do
    [ -s "$work/headless/$file" ] || fail "the headless run left no $file"
    cmp -s "$work/headless/$file" "$work/window/$file" || fail "$file differs between the runs"
done
[ "$(wc -l < "$work/window/KIROKU.DAT")" -gt 2 ] || fail "the record log holds no acceptance"
echo "insight-panel test: passed"
