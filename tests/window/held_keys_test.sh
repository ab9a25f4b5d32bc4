#!/usr/bin/env bash
# Keys held down in the real window on a virtual X display, where the keyboard repeats them.
# K held for a second starts the record log once: it is never cut short while the key is down,
# and it goes on growing after. Esc held opens the menu and leaves it open. In the save dialog a
# held Backspace deletes, as in any text field, so that the name typed after it is the one saved.
# Usage: held_keys_test.sh CODON-GARDEN SAMPLES-FOLDER
set -euo pipefail

binary=$(realpath "$1")
samples=$(realpath "$2")

source "$(dirname "$0")/window_preamble.sh"
beginWindowTest "held-keys test" held "err=standard error"
openVirtualDisplay
mkdir -p "$XDG_STATE_HOME" "$HOME"
cp "$samples"/*.DNA "$work/"
cd "$work"

# Paced at 1000 trials a second, the record log grows by tens of kilobytes a second, plenty to
# see it cut short. Unpaced it grows by over a gigabyte a second until Quit: on a loaded machine
# that came to gigabytes in the scratch folder, where a full disk or a file-size limit ended the
# recording and failed the test, and Quit waited seconds for the log's sync.
SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy "$binary" --mute --pace 1000 --scale 1 NUKL.DNA >out 2>err &
programPid=$!
window=$(findWindow "$programPid" $'Codon Garden \xe2\x80\x94 NUKL')
focusWindow "$window"
windowGeometry "$window"

logSize() { stat -c %s KIROKU.DAT 2>/dev/null || echo -1; }

# --- K held: the log's size is watched while the key is down, for a second and a quarter of
# repeats after the log has appeared. Each repeat that counted would close the log and create it
# afresh, empty, and the size would drop.
xdotool keydown k
sizes=()
heldEnd=$(deadlineAfter)
while [ "$(logSize)" -lt 0 ] && beforeDeadline "$heldEnd"; do sleep 0.05; done
for _ in $(seq 25); do
    sleep 0.05
    sizes+=("$(logSize)")
done
xdotool keyup k
previous=-1
for size in "${sizes[@]}"; do
    [ "$size" -ge "$previous" ] || fail "the record log was cut from $previous to $size bytes while K was held"
    previous=$size
done
[ "$previous" -ge 0 ] || fail "holding K did not start the record log"
grown=""
grownEnd=$(deadlineAfter)
while beforeDeadline "$grownEnd"; do
    [ "$(logSize)" -gt "$previous" ] && { grown=yes; break; }
    sleep 0.1
done
[ -n "$grown" ] || fail "the record log stopped growing: recording is off after K was held"

# --- Esc held: the menu opens and stays open (Save highlighted), so that Return then opens
# the save dialog.
xdotool keydown Escape
sleep 1
xdotool keyup Escape
waitForPixel $((X + 225)) $((Y + 362)) "0 0 255" "the menu box after Esc was held"

# --- Save, with a name typed, deleted by a held Backspace, and typed anew. Each step waits for
# the dialog to show what the keys before it did; Backspace is held until the name is gone,
# however slowly the keyboard repeats it on a busy machine.
xdotool key --clearmodifiers Return
waitForSaveField "$X" "$Y" 0 "Return in the menu"
xdotool type --delay 30 ABCDEFGH
waitForSaveField "$X" "$Y" 8 "ABCDEFGH typed"
xdotool keydown BackSpace
waitForSaveField "$X" "$Y" 0 "Backspace held"
xdotool keyup BackSpace
xdotool type --delay 30 KID
waitForSaveField "$X" "$Y" 3 "KID typed after the held Backspace"
xdotool key --clearmodifiers Return
savedEnd=$(deadlineAfter)
while beforeDeadline "$savedEnd"; do
    [ -e KID.DNA ] && break
    sleep 0.1
done
[ -e KID.DNA ] || fail "no KID.DNA: the held Backspace did not delete the name typed before ($(ls ./*.DNA | xargs))"
for saved in ./*.DNA; do
    case $saved in
    ./KID.DNA | ./NUKL.DNA | ./QUILT.DNA | ./ROBOT.DNA | ./SPROUT.DNA | ./TOTEM.DNA) ;;
    *) fail "a gene was saved as $saved" ;;
    esac
done

xdotool key --clearmodifiers Escape Right Return
waitForEnd "$programPid"
programPid=""
[ "$endStatus" -eq 0 ] || fail "Quit ended the program with status $endStatus"
echo "held-keys test: passed"
