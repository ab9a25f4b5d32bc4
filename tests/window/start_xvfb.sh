# Sourced by the window tests: startXvfb WORK [SIZE] starts a virtual X display of the test's own
# (1024 x 768 unless told) and sets xvfbPid and xvfbDisplay. The caller defines fail and kills xvfbPid when it is done.
#
# -displayfd lets Xvfb choose a free display number itself, taking its lock file atomically, and
# tell it once it listens, so no number is guessed and two tests never share a display.
# -noreset keeps the server from starting afresh each time its last client leaves: a client that
# connects during that reset (the program, just after a polling xdotool or xprop has gone) is
# refused, which SDL reports as "x11 not available".
startXvfb() {  # work [screen size]
    local work=$1 size=${2:-1024x768} end
    Xvfb -displayfd 5 -noreset -screen 0 "${size}x24" -nolisten tcp 5>"$work/display" 2>"$work/xvfb.err" &
    xvfbPid=$!
    end=$(($(date +%s) + 60))
    while [ ! -s "$work/display" ] && [ "$(date +%s)" -lt "$end" ]; do
        kill -0 "$xvfbPid" 2>/dev/null || fail "Xvfb did not start: $(cat "$work/xvfb.err")"
        sleep 0.1
    done
    [ -s "$work/display" ] || fail "Xvfb gave no display number"
    xvfbDisplay=":$(head -n1 "$work/display")"
    # Listening is not yet answering: the display is taken as ready once a client is served.
    while ! DISPLAY=$xvfbDisplay xdpyinfo >/dev/null 2>&1; do
        kill -0 "$xvfbPid" 2>/dev/null || fail "Xvfb ended on $xvfbDisplay: $(cat "$work/xvfb.err")"
        [ "$(date +%s)" -lt "$end" ] || fail "Xvfb on $xvfbDisplay never answered"
        sleep 0.1
    done
}
