#!/usr/bin/env bash
# The real window under a window manager (openbox) on a virtual X display, destroyed from outside
# as xdotool windowclose destroys it, with either renderer: it ends as a hang-up does (status
# 129), as without a manager, rather than hanging while it lets the window go; the record log
# whole and the recovery copy holding its last reference. And a SIGTERM under the manager ends
# the run with its own status.
# Usage: closed_under_a_manager_test.sh CODON-GARDEN SAMPLES-FOLDER
set -euo pipefail

binary=$(realpath "$1")
samples=$(realpath "$2")

source "$(dirname "$0")/window_preamble.sh"
source "$(dirname "$0")/ending_helpers.sh"
beginEndingTest "window closed under a manager test" window-managed
startWindowManager

for renderer in opengl software; do
    startEnding "closed-$renderer" SDL_RENDER_DRIVER="$renderer" --
    xdotool windowclose "$window" || fail "xdotool windowclose failed"
    expectEnd 129
    grep -qxF "codon-garden: the window was destroyed from outside" program.err ||
        fail "standard error does not say that the window was destroyed"
    checkRecoveryCopy
    cd "$work"
done

startEnding terminated --
kill -TERM "$programPid"
expectEnd 143
checkRecoveryCopy
echo "window closed under a manager test: passed"
