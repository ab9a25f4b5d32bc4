#!/usr/bin/env bash
# Breeding by eye in the real window on a virtual X display. First a bred key script (BREED,
# PICK, AGAIN, leaving breeding, a branch, a save-as, a keep and an undo while breeding, a key
# and a branch into a new future on one trial, Quit) run headless and in the window leaves the
# same record log, saved genes, final text and final picture. Then a person: F3 on a paused run
# shows a brood over the screen's place without the window changing its size; the arrows and
# Enter pick tile 1, the key 3 picks, Backspace takes that back and 3 picks again, S keeps, a key
# of the program typed meanwhile is dropped, Tab puts the brood beside the screen and F3 leaves;
# the record log and the kept gene are what the same choices made by a script give.
# Usage: breeding_test.sh CODON-GARDEN SAMPLES-FOLDER
set -euo pipefail

binary=$(realpath "$1")
samples=$(realpath "$2")

source "$(dirname "$0")/window_preamble.sh"
beginWindowTest "breeding test" breed headless/err window/err person/err person-headless/err
openVirtualDisplay

cat > "$work/keys.txt" <<'KEYS'
1 K
40 BREED
40 PICK 2
40 AGAIN
40 PICK 9
40 SAVE-AS 0 ANCESTOR
40 KEEP 4
40 PICK 3
40 UNDO
40 PICK 1
40 BREED
300 BREED
300 AGAIN
300 BRANCH 3
300 PICK 5
300 BREED
450 SPACE
450 BRANCH-NEW 2
520 SPACE
600 ESC
600 RIGHT
600 ENTER
KEYS

run() {  # folder, then options
    local folder=$1
    shift
    mkdir -p "$work/$folder"
    cp "$samples/NUKL.DNA" "$work/$folder/"
    local status=0
    (cd "$work/$folder" && SDL_AUDIODRIVER=dummy timeout 90 "$binary" --mute --keys ../keys.txt \
        --screenshot final.png --text-dump final.txt "$@" NUKL.DNA >out 2>err) || status=$?
    [ "$status" -eq 0 ] || fail "the $folder run ended with status $status"
}
run headless --headless
run window --scale 1 --panel
for file in KIROKU.DAT ANCESTOR.DNA KEPT63.DNA final.txt final.png; do
    [ -s "$work/headless/$file" ] || fail "the headless run left no $file"
    cmp -s "$work/headless/$file" "$work/window/$file" || fail "$file differs between the runs"
done
# The picks are in the log at their trials: 41 (tile 2 of the brood from trial 40) and 59
# (tile 9 of the brood after the nine passed over).
for generation in 41 59 60; do
    grep -q "^ $generation ," "$work/window/KIROKU.DAT" || fail "no record of the pick at generation $generation"
done
# The log steps back in generation three times: the pick after the undo at 40 (its tile's trial
# comes before that of the pick taken back), the replay at 300 and the new future at 450.
steps=$(tail -n +3 "$work/window/KIROKU.DAT" | awk -F, '{ g = $1 + 0; if (NR > 1 && g < last) n++; last = g } END { print n + 0 }')
[ "$steps" -eq 3 ] || fail "the record log steps back $steps times, not three times"

# --- a person breeding in the window
mkdir -p "$work/person" "$work/person-headless"
cp "$samples/NUKL.DNA" "$work/person/"
cp "$samples/NUKL.DNA" "$work/person-headless/"
# Recording from trial 1, paused before trial 2: the brood F3 shows is that of trials 2 to 10.
printf '1 K\n2 F5\n' > "$work/person-keys.txt"
(cd "$work/person" && SDL_AUDIODRIVER=dummy exec timeout 90 "$binary" --mute --scale 1 \
    --keys ../person-keys.txt NUKL.DNA >out 2>err) &
windowPid=$!
windowId=$(findWindowOfClass "$windowPid")
sleep 1
width() { xwininfo -id "$windowId" | awk '/Width:/ {print $2}'; }
[ "$(width)" -eq 640 ] || fail "the window is $(width) pixels wide before breeding"
# The pointer off the tiles, so that S keeps the keyboard's tile.
xdotool mousemove --window "$windowId" 2 2
xdotool key --window "$windowId" F3
sleep 1
[ "$(width)" -eq 640 ] || fail "F3 made the window $(width) pixels wide: it keeps its size"
shootWindow "$windowId" "$work/brood.png" "the brood"
# The tiles are drawn over the screen's place: the creatures' colours, not only the greys.
colours=$(convert "$work/brood.png" -crop "400x300+0+40" -unique-colors -format '%w' info:)
[ "$colours" -gt 8 ] || fail "the picture area shows $colours colours: no creatures"
# Round the grid and back to tile 1, then Enter picks it; 3 picks from the next brood,
# Backspace takes that pick back and 3 makes it again; S keeps tile 3 of the brood after it.
xdotool key --window "$windowId" Right Right Down Left Left Up
xdotool key --window "$windowId" Return
sleep 1
xdotool key --window "$windowId" 3
sleep 1
xdotool key --window "$windowId" BackSpace
sleep 1
xdotool key --window "$windowId" 3
sleep 1
xdotool key --window "$windowId" s
sleep 1
# K would stop the recording; while breeding it does nothing and must not act after it.
xdotool key --window "$windowId" k
sleep 0.5
xdotool key --window "$windowId" Tab
sleep 1
besideWidth=$(width)
[ "$besideWidth" -gt 640 ] || fail "Tab left the window $besideWidth pixels wide: no brood beside the screen"
xdotool key --window "$windowId" F3
sleep 1
[ "$(width)" -eq "$besideWidth" ] || fail "leaving breeding made the window $(width) pixels wide, not $besideWidth"
xdotool key --window "$windowId" F5
sleep 0.5
xdotool key --window "$windowId" Escape Right Return
waitForEnd "$windowPid"
windowPid=""
[ "$endStatus" -eq 0 ] || fail "the person's run ended with status $endStatus"

printf '1 K\n2 BREED\n2 PICK 1\n2 PICK 3\n2 UNDO\n2 PICK 3\n2 KEEP 3\n2 BREED\n' > "$work/person-headless-keys.txt"
(cd "$work/person-headless" && timeout 60 "$binary" --headless --trials 20 --keys ../person-headless-keys.txt \
    NUKL.DNA >out 2>err) || fail "the scripted run of the person's choices failed"
upToTrial5() { awk -F, 'NR <= 2 || $1 + 0 <= 5' "$1" | od -c; }
grep -q '^ 2 ,' "$work/person-headless/KIROKU.DAT" && grep -q '^ 5 ,' "$work/person-headless/KIROKU.DAT" ||
    fail "the scripted picks are not at trials 2 and 5"
[ "$(upToTrial5 "$work/person-headless/KIROKU.DAT")" = "$(upToTrial5 "$work/person/KIROKU.DAT")" ] ||
    fail "the keys did not pick tiles 1 and 3: $(cut -c1-30 "$work/person/KIROKU.DAT" | head -n 6)"
[ -s "$work/person-headless/KEPT8.DNA" ] || fail "the scripted keep wrote no KEPT8.DNA"
cmp -s "$work/person-headless/KEPT8.DNA" "$work/person/KEPT8.DNA" || fail "S did not keep tile 3 as KEPT8.DNA"
# The K typed while breeding was dropped: the run recorded on after it.
[ "$(awk -F, 'NR > 2 && $1 + 0 > 5' "$work/person/KIROKU.DAT" | wc -l)" -gt 0 ] ||
    fail "the record log stops at the breeding: the K typed while breeding acted after it"
echo "breeding test: passed"
