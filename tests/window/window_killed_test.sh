#!/usr/bin/env bash
# The real window on a virtual X display, ended from outside: its connection broken as xkill
# breaks it (xdotool windowkill), or the window destroyed under the program as xdotool
# windowclose destroys it, with either renderer. Each ends as a hang-up does (status 129): the
# record log whole, the run's recovery copy holding the log's last reference, standard error
# saying why the run ended and where the copy is.
# Usage: window_killed_test.sh CODON-GARDEN SAMPLES-FOLDER
set -euo pipefail

binary=$(realpath "$1")
samples=$(realpath "$2")

source "$(dirname "$0")/window_preamble.sh"
source "$(dirname "$0")/ending_helpers.sh"
beginEndingTest "window killed test" window-killed

endFromOutside() {  # NAME XDOTOOL-COMMAND RENDER-DRIVER WHY
    local how=$2 renderer=$3 why=$4
    startEnding "$1" SDL_RENDER_DRIVER="$renderer" --
    xdotool "$how" "$window" || fail "xdotool $how failed"
    expectEnd 129
    grep -qxF "codon-garden: $why" program.err || fail "standard error does not say '$why'"
    checkRecoveryCopy
    grep -q "X connection\|BadDrawable\|BadWindow" program.err && fail "Xlib's own message reached standard error"
    cd "$work"
}

lost="the connection to the display was lost"
destroyed="the window was destroyed from outside"
endFromOutside killed windowkill opengl "$lost"
endFromOutside killed-software windowkill software "$lost"
endFromOutside closed windowclose opengl "$destroyed"
endFromOutside closed-software windowclose software "$destroyed"
echo "window killed test: passed"
