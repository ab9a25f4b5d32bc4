#!/usr/bin/env bash
# The insight panel and the explaining overlay in the real window on a virtual X display: the
# panel opens beside the screen and widens a window too narrow for both, F1 closes it again with
# the window keeping its size, a number typed into the Lineage slider is clamped, and neither the
# panel nor the overlay changes anything of the run: a paced window run with both leaves the same
# record log, final text and final picture as a headless run of the same script.
# Usage: insight_panel_test.sh CODON-GARDEN SAMPLES-FOLDER
set -euo pipefail

binary=$(realpath "$1")
samples=$(realpath "$2")

source "$(dirname "$0")/window_preamble.sh"
beginWindowTest "insight-panel test" panel headless/err window/err
openVirtualDisplay

# The run pauses before its first trial, so that the panel is looked at however slowly the
# machine goes, and goes on at F5 once it has been; the headless run takes no notice of F5.
cat > "$work/keys.txt" <<'KEYS'
1 K
1 F5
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

(cd "$work/window" && SDL_AUDIODRIVER=dummy exec "$binary" --mute --scale 1 --panel \
    --pace 200 --keys ../keys.txt --trials "$trials" --screenshot final.png --text-dump final.txt \
    NUKL.DNA >out 2>err) &
windowPid=$!

windowId=$(findWindow "$windowPid" $'Codon Garden \xe2\x80\x94 NUKL \xe2\x80\x94 paused')
width() {
    local info
    info=$(xwininfo -id "$windowId" 2>/dev/null) || fail "the window is gone"
    awk '/Width:/ {print $2}' <<<"$info"
}
# Polls until the window is wider (or narrower) than WIDTH pixels, and prints its width.
waitForWidth() {  # wider|narrower width what
    local end seen
    end=$(deadlineAfter)
    while beforeDeadline "$end"; do
        seen=$(width)
        case $1 in
            wider) [ "$seen" -gt "$2" ] && { echo "$seen"; return 0; } ;;
            narrower) [ "$seen" -lt "$2" ] && { echo "$seen"; return 0; } ;;
        esac
        sleep 0.1
    done
    fail "$3: the window stayed $seen pixels wide"
}
openWidth=$(waitForWidth wider 640 "with the panel open")

xdotool key --window "$windowId" F2
# The panel's part of the window is drawn, not left black.
litEnd=$(deadlineAfter)
while :; do
    timeout "$waitLimit" import -window root "$work/shot.png" || fail "the screen could not be shot"
    lit=$(convert "$work/shot.png" -crop "$((openWidth - 640 - 20))x300+$((640 + 10))+10" \
        -colorspace Gray -format '%[fx:mean > 0.03 ? 1 : 0]' info:)
    [ "$lit" = 1 ] && break
    beforeDeadline "$litEnd" || fail "nothing is drawn where the panel should be"
    sleep 0.2
done

# A number typed into the Lineage tab's slider past the history's end (Ctrl+click, then 500) is
# brought into range: the run goes on, and the outputs below are still the headless run's.
panelLeft=$((openWidth - 380))
xdotool mousemove --window "$windowId" $((panelLeft + 118)) 36 click 1
sleep 0.5
xdotool mousemove --window "$windowId" $((panelLeft + 190)) 82 keydown ctrl click 1 keyup ctrl
sleep 0.5
xdotool type --window "$windowId" 500
xdotool key --window "$windowId" Return
sleep 0.5
kill -0 "$windowPid" 2>/dev/null || fail "typing 500 into the Lineage slider ended the run"

xdotool key --window "$windowId" F1
# The panel goes and the window keeps its size: the screen moves to the middle, and the panel's
# far side, past the screen's right edge, turns black.
farLeft=$(( (openWidth + 640) / 2 + 10 ))
darkEnd=$(deadlineAfter)
while :; do
    timeout "$waitLimit" import -window "$windowId" "$work/closed.png" || fail "the window could not be shot"
    lit=$(convert "$work/closed.png" -crop "$((openWidth - farLeft - 5))x300+$farLeft+10" \
        -colorspace Gray -format '%[fx:maxima > 0.03 ? 1 : 0]' info:)
    [ "$lit" = 0 ] && break
    beforeDeadline "$darkEnd" || fail "F1 left the panel drawn"
    sleep 0.2
done
[ "$(width)" -eq "$openWidth" ] || fail "F1 made the window $(width) pixels wide, not $openWidth: it keeps its size"
xdotool key --window "$windowId" F5

waitForEnd "$windowPid"
windowPid=""
[ "$endStatus" -eq 0 ] || fail "the window run ended with status $endStatus"

for file in KIROKU.DAT final.txt final.png; do
    [ -s "$work/headless/$file" ] || fail "the headless run left no $file"
    cmp -s "$work/headless/$file" "$work/window/$file" || fail "$file differs between the runs"
done
[ "$(wc -l < "$work/window/KIROKU.DAT")" -gt 2 ] || fail "the record log holds no acceptance"
echo "insight-panel test: passed"
