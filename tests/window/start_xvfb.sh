# Sourced by the window tests: startXvfb WORK starts a virtual X display of the test's own and
# sets xvfbPid and xvfbDisplay. -displayfd tells its number once it is ready, so no number is
# guessed. The caller defines fail and kills xvfbPid when it is done.
startXvfb() {
    local work=$1
    Xvfb -displayfd 5 -screen 0 1024x768x24 -nolisten tcp 5>"$work/display" 2>"$work/xvfb.err" &
    xvfbPid=$!
    for _ in $(seq 100); do
        [ -s "$work/display" ] && break
        kill -0 "$xvfbPid" 2>/dev/null || fail "Xvfb did not start: $(cat "$work/xvfb.err")"
        sleep 0.1
    done
    [ -s "$work/display" ] || fail "Xvfb gave no display number"
    xvfbDisplay=":$(head -n1 "$work/display")"
}
