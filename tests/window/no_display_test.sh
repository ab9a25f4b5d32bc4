#!/usr/bin/env bash
# With no display named and no video driver chosen, the window is refused in one line with the
# headless hint and status 1, and no evolution runs at all.
# Usage: no_display_test.sh CODON-GARDEN SAMPLES-FOLDER
set -euo pipefail

binary=$(realpath "$1")
samples=$(realpath "$2")
source "$(dirname "$0")/window_preamble.sh"
beginWindowTest "no-display test" no-display "err=standard error"

cp "$samples"/*.DNA "$work/"
cd "$work"
# Recording from trial 1 would leave KIROKU.DAT behind if the evolution ran windowless.
printf '1 K\n' > keys.txt

status=0
env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER SDL_AUDIODRIVER=dummy \
    timeout 60 "$binary" --keys keys.txt --trials 10 NUKL.DNA >out 2>err || status=$?
[ "$status" -eq 1 ] || fail "status $status, not 1"
grep -qx "codon-garden: no display to open a window on; try --headless" err ||
    fail "the refusal and the hint were not said in one line"
[ "$(wc -l < err)" -eq 1 ] || fail "more than one line on standard error"
[ ! -e KIROKU.DAT ] || fail "the evolution ran without a window"

# A display name that no server answers makes SDL fall back to drawing nowhere: refused too.
status=0
env -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER DISPLAY=:31999 SDL_AUDIODRIVER=dummy \
    timeout 60 "$binary" --keys keys.txt --trials 10 NUKL.DNA >out 2>err || status=$?
[ "$status" -eq 1 ] || fail "with a display nobody answers: status $status, not 1"
grep -q -- "--headless" err || fail "with a display nobody answers: no hint to try --headless"
[ ! -e KIROKU.DAT ] || fail "with a display nobody answers: the evolution ran without a window"
echo "no-display test: passed"
