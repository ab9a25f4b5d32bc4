# Sourced first by every window test: its own scratch folder holding HOME and XDG_STATE_HOME,
# the cleanup that ends what the test started, fail, and the virtual display. It brings in
# start_xvfb.sh and window_helpers.sh, so a test sources this file alone.
preambleHere=$(dirname "${BASH_SOURCE[0]}")
source "$preambleHere/start_xvfb.sh"
source "$preambleHere/window_helpers.sh"

# beginWindowTest NAME PREFIX LOG...: makes the scratch folder work (codon-PREFIX-XXXXXX), points
# HOME and XDG_STATE_HOME into it so that what the program keeps for the user stays there, and
# arranges for cleanup on exit. fail then says "NAME: ..." and shows each LOG (a path under work,
# or PATH=TITLE to head it with TITLE) that is not empty.
beginWindowTest() {
    testName=$1
    work=$(mktemp -d "${TMPDIR:-/tmp}/codon-$2-XXXXXX")
    shift 2
    failLogs=("$@")
    export HOME="$work/home" XDG_STATE_HOME="$work/state"
    xvfbPid="" managerPid="" programPid="" windowPid=""
    trap endWindowTest EXIT
}

# Ends the program, the window manager and the display if they still run, then removes work.
endWindowTest() {
    local pid
    for pid in "$programPid" "$windowPid" "$managerPid" "$xvfbPid"; do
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

# Starts the test's own virtual X display and names it in DISPLAY for everything after.
openVirtualDisplay() {
    startXvfb "$work"
    export DISPLAY="$xvfbDisplay"
}
