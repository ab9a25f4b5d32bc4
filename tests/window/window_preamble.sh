# Sourced first by every window test: its own scratch folder holding HOME and XDG_STATE_HOME,
# the cleanup that ends what the test started, fail, the test's own deadline and the virtual
# display. It brings in start_xvfb.sh and window_helpers.sh, so a test sources this file alone.
preambleHere=$(dirname "${BASH_SOURCE[0]}")
source "$preambleHere/start_xvfb.sh"
source "$preambleHere/window_helpers.sh"

# Seconds the whole test may take. ctest ends a test that outlives its TIMEOUT with SIGKILL,
# which no trap sees, so the program, the display and the scratch folder would stay behind: the
# test keeps a deadline of its own short of that (CMake sets CODON_WINDOW_TEST_SECONDS), ends
# itself at it, says so and cleans up as on every other ending.
testSeconds=${CODON_WINDOW_TEST_SECONDS:-100}

# beginWindowTest NAME PREFIX LOG...: makes the scratch folder work (codon-PREFIX-XXXXXX), points
# HOME and XDG_STATE_HOME into it so that what the program keeps for the user stays there, and
# arranges for cleanup on every ending: exit, fail, the test's own deadline, and SIGTERM, SIGINT
# or SIGHUP from outside. fail then says "NAME: ..." and shows each LOG (a path under work, or
# PATH=TITLE to head it with TITLE) that is not empty.
beginWindowTest() {
    testName=$1
    work=$(mktemp -d "${TMPDIR:-/tmp}/codon-$2-XXXXXX")
    shift 2
    failLogs=("$@")
    export HOME="$work/home" XDG_STATE_HOME="$work/state"
    xvfbPid="" managerPid="" programPid="" windowPid="" watchdogPid=""
    trap endWindowTest EXIT
    trap 'fail "stopped by SIGTERM"' TERM
    trap 'fail "stopped by SIGINT"' INT
    trap 'fail "stopped by SIGHUP"' HUP
    trap 'fail "ran out of its own deadline of $testSeconds seconds"' USR1
    startWatchdog
}

# A background watch that, at the deadline, signals the test and ends the test's children. The
# shell takes a signal only once its foreground command returns, so the children (a program, an
# import or xdotool waiting on the display) are ended too.
startWatchdog() {
    local shell=$$
    (
        sleeper=""
        trap '[ -z "$sleeper" ] || kill "$sleeper" 2>/dev/null; exit 0' TERM
        sleep "$testSeconds" >/dev/null 2>&1 &
        sleeper=$!
        wait "$sleeper"
        echo "$testName: ran out of its own deadline of $testSeconds seconds; ending it" >&2
        kill -USR1 "$shell"
        for child in $(ps -o pid= --ppid "$shell"); do
            [ "$child" -eq "$BASHPID" ] || kill -TERM "$child" 2>/dev/null || true
        done
    ) </dev/null >/dev/null &
    watchdogPid=$!
}

# Ends the program, the window manager and the display if they still run, then removes work.
endWindowTest() {
    local pid
    trap '' TERM INT HUP USR1
    for pid in "$watchdogPid" "$programPid" "$windowPid" "$managerPid" "$xvfbPid"; do
        [ -n "$pid" ] && kill "$pid" 2>/dev/null || true
    done
    wait 2>/dev/null || true
    rm -rf "$work"
}

fail() {
    local log path title
    echo "$testName: $*" >&2
    for log in "${failLogs[@]}"; do
        path=${log%%=*}
        title=${log#*=}
        [ -s "$work/$path" ] && { echo "--- $title" >&2; cat "$work/$path" >&2; }
    done
    exit 1
}

# Starts the test's own virtual X display (1024 x 768 unless told) and names it in DISPLAY for
# everything after.
openVirtualDisplay() {  # [screen size, e.g. 1920x1080]
    startXvfb "$work" "${1:-1024x768}"
    export DISPLAY="$xvfbDisplay"
}

# Starts openbox on the display and waits until it says it manages it.
startWindowManager() {
    local end
    openbox >"$work/openbox.log" 2>&1 &
    managerPid=$!
    end=$(deadlineAfter)
    until xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id"; do
        kill -0 "$managerPid" 2>/dev/null || fail "openbox did not start: $(cat "$work/openbox.log")"
        beforeDeadline "$end" || fail "openbox never said it manages the display"
        sleep 0.1
    done
}
