#!/usr/bin/env bash
# Pausing the real window on a virtual 1024 x 768 X display, where it opens at the scale that
# fits, centred. F5 stops the trials: the screen stands still
# and the title says so, and after F5 again it moves on. The Pause key pauses too, rather than
# ending the program, and SIGTERM still ends a paused run. A script's F5 pauses a run before its
# first trial; each F6 then runs exactly one trial, and the run so stepped ends as the same run
# without a window does.
# Usage: pace_test.sh CODON-GARDEN SAMPLES-FOLDER
set -euo pipefail

binary=$(realpath "$1")
samples=$(realpath "$2")

source "$(dirname "$0")/window_preamble.sh"
beginWindowTest "pace test" pace window/err headless/err
openVirtualDisplay
mkdir -p "$XDG_STATE_HOME" "$HOME"

for run in window headless; do
    mkdir "$work/$run"
    cp "$samples"/*.DNA "$work/$run/"
done
cd "$work/window"
dash=$'\xe2\x80\x94'

# --- F5 from the keyboard: the screen stands still, then moves again.
SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy "$binary" --mute NUKL.DNA >out 2>err &
programPid=$!
window=$(findWindow "$programPid" "Codon Garden $dash NUKL")
focusWindow "$window"
# Without --scale the largest scale that fits the 1024 x 768 display: 1, centred.
windowGeometry "$window"
[ "$WIDTH,$HEIGHT,$X,$Y" = "640,400,192,184" ] ||
    fail "the window is ${WIDTH}x$HEIGHT at $X,$Y, not 640x400 centred at 192,184"
xdotool key --clearmodifiers F5
waitForTitle "$window" "Codon Garden $dash NUKL $dash paused"
# The trial under way when F5 came ends and is shown; on a busy machine its frame may come late,
# so the screen is given a few seconds to settle before it must stand still for a second.
settled=""
shoot "$work/paused0.rgb"
settleEnd=$(deadlineAfter)
while beforeDeadline "$settleEnd"; do
    sleep 0.5
    shoot "$work/paused1.rgb"
    if cmp -s "$work/paused0.rgb" "$work/paused1.rgb"; then settled=1; break; fi
    mv "$work/paused1.rgb" "$work/paused0.rgb"
done
[ -n "$settled" ] || fail "the screen kept changing while paused"
sleep 1
shoot "$work/paused2.rgb"
cmp -s "$work/paused1.rgb" "$work/paused2.rgb" || fail "the screen changed while paused"
xdotool key --clearmodifiers F5
waitForTitle "$window" "Codon Garden $dash NUKL"
movedEnd=$(deadlineAfter)
while shoot "$work/resumed.rgb" && cmp -s "$work/paused2.rgb" "$work/resumed.rgb"; do
    beforeDeadline "$movedEnd" || fail "the screen stood still after resuming"
    sleep 0.2
done
# The Pause key pauses as F5 does, and a paused run still ends at SIGTERM.
xdotool key --clearmodifiers Pause
waitForTitle "$window" "Codon Garden $dash NUKL $dash paused"
kill -0 "$programPid" 2>/dev/null || fail "the Pause key ended the program"
kill -TERM "$programPid"
waitForEnd "$programPid"
programPid=""
[ "$endStatus" -eq 143 ] || fail "SIGTERM ended the paused run with status $endStatus, not 143"

# --- A scripted pause before trial 1, and F6 from the keyboard, one trial per press.
printf '1 F5\n' > ../keys.txt
SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy "$binary" --mute --scale 1 --keys ../keys.txt --trials 2 \
    --text-dump final.txt --screenshot final.png NUKL.DNA >out 2>err &
programPid=$!
window=$(findWindow "$programPid" "Codon Garden $dash NUKL $dash paused")
focusWindow "$window"
xdotool key --clearmodifiers F6
# One trial, then held again before the second: a step that ran both would have ended the run.
sleep 1.5
kill -0 "$programPid" 2>/dev/null || fail "one F6 ran the run to its end (2 trials)"
[ "$(titleOf "$window")" = "Codon Garden $dash NUKL $dash paused" ] || fail "the step ended the pause"
xdotool key --clearmodifiers F6
waitForEnd "$programPid"
programPid=""
[ "$endStatus" -eq 0 ] || fail "the stepped run ended with status $endStatus"

# The same two trials without a window, which ignores the script's F5.
(cd "$work/headless" && timeout 60 "$binary" --headless --keys ../keys.txt --trials 2 \
    --text-dump final.txt --screenshot final.png NUKL.DNA >out 2>err) || fail "the headless run failed"
for file in final.txt final.png; do
    cmp -s "$work/headless/$file" "$work/window/$file" || fail "$file differs from the headless run's"
done
echo "pace test: passed"
