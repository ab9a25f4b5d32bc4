# Sourced by the window tests, after start_xvfb.sh, with DISPLAY set and fail defined: finding the
# program's window, reading its title, and shooting the screen.

# The window of the program running as PID, waited for a bounded time. It is found by its class:
# xdotool matches names in the C locale, which cannot read a UTF-8 title.
findWindow() {  # pid
    local found
    for _ in $(seq 100); do
        kill -0 "$1" 2>/dev/null || fail "the program ended before its window appeared"
        found=$(xdotool search --all --pid "$1" --class codon-garden 2>/dev/null | head -n1) || true
        [ -n "$found" ] && { echo "$found"; return 0; }
        sleep 0.1
    done
    fail "no window of codon-garden appeared"
}

# The window's title as UTF-8, from _NET_WM_NAME.
titleOf() {  # window
    LC_ALL=C.UTF-8 xprop -id "$1" -notype _NET_WM_NAME | sed -n 's/^_NET_WM_NAME = "\(.*\)"$/\1/p'
}

# Polls the title until it is exactly TITLE, for a bounded number of looks.
waitForTitle() {  # window title
    local seen=""
    for _ in $(seq 100); do
        seen=$(titleOf "$1")
        [ "$seen" = "$2" ] && return 0
        sleep 0.1
    done
    fail "the title stayed '$seen', never '$2'"
}

# The whole virtual screen as raw RGB.
shoot() {  # file
    import -window root -depth 8 "rgb:$1"
}

# Waits a bounded time for PID to end and sets endStatus to its exit status.
waitForEnd() {  # pid
    for _ in $(seq 200); do
        kill -0 "$1" 2>/dev/null || break
        sleep 0.1
    done
    kill -0 "$1" 2>/dev/null && fail "the program did not end"
    endStatus=0
    wait "$1" || endStatus=$?
}
