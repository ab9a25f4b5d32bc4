#!/usr/bin/env bash
# A run in the real window on a virtual X display and a headless run, given the same gene and
# the same key script (the window's pause, steps and pace, recording, hiding the mutants, a
# failed and a good save, Quit), leave the same record log, the same saved gene, the same final
# text and the same final picture.
# Usage: window_matches_headless_test.sh CODON-GARDEN SAMPLES-FOLDER
set -euo pipefail

binary=$(realpath "$1")
samples=$(realpath "$2")

source "$(dirname "$0")/window_preamble.sh"
beginWindowTest "window-matches-headless test" same-run headless/err window/err
# A display of our own, named only to the window run.
startXvfb "$work"
display="$xvfbDisplay"

cat > "$work/keys.txt" <<'KEYS'
# the window's own keys, which the headless run ignores and which must change nothing: a pause
# before trial 5 stepped through trials 5 to 7, and trials 100 to 499 at 500 a second
5 F5
5 F6
5 F6
5 F6
8 F5
100 F7
100 F7
500 F8
500 F8
# recording from the start, an ignored key, the mutants hidden and shown again
1 K
40 A
300 SPACE
700 SPACE
# a save into a folder that does not exist fails and the evolution goes on
900 ESC
900 ENTER
900 "NOWHERE/KID"
900 ENTER
# a good save
1200 ESC
1200 ENTER
1200 "KID"
1200 ENTER
# Quit while recording
1600 ESC
1600 RIGHT
1600 ENTER
KEYS

for run in headless window; do
    mkdir "$work/$run"
    cp "$samples"/*.DNA "$work/$run/"
done

run() {  # folder, then options
    local folder=$1
    shift
    local status=0
    (cd "$work/$folder" &&
        timeout 90 "$binary" --mute --keys ../keys.txt --screenshot final.png --text-dump final.txt \
            "$@" NUKL.DNA >out 2>err) || status=$?
    # The failed save is no success: the run goes on, and ends with status 1 having said it.
    [ "$status" -eq 1 ] || fail "the $folder run ended with status $status, not 1"
    grep -qxF "codon-garden: NOWHERE/.DNA: no such folder (ERR=76)" "$work/$folder/err" ||
        fail "the $folder run did not say the save failed: $(cat "$work/$folder/err")"
}
run headless --headless
# The driver is left to SDL, as a user's would be; the window must find the display by itself.
DISPLAY=$display SDL_AUDIODRIVER=dummy run window --scale 1

for file in KIROKU.DAT KID.DNA final.txt final.png; do
    [ -s "$work/headless/$file" ] || fail "the headless run left no $file"
    [ -f "$work/window/$file" ] || fail "the window run left no $file"
    cmp -s "$work/headless/$file" "$work/window/$file" ||
        fail "$file differs: $(diff <(od -c "$work/headless/$file") <(od -c "$work/window/$file") | head -n 6)"
done
# The failed save was reported, and the run went on to the good one.
[ ! -e "$work/window/NOWHERE" ] || fail "the failed save made a folder"
[ "$(wc -l < "$work/window/KIROKU.DAT")" -gt 2 ] || fail "the record log holds no acceptance"
grep -q "MOM=NUKL" "$work/window/KID.DNA" || fail "the saved gene does not name its parent"
echo "window-matches-headless test: passed"
