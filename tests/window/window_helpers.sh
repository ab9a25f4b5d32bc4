# Sourced by the window tests, after start_xvfb.sh, with DISPLAY set and fail defined: finding the
# program's window, reading its title and the window manager's properties, and shooting the
# screen. Every wait is bounded by a deadline rather than by a number of looks, so that a loaded
# machine, where each look is slow, is given the same time as an idle one; every wait that runs
# out ends the test with fail saying what never came.

# Seconds any one wait may take: far beyond what a machine loaded on every core needs.
waitLimit=${CODON_WINDOW_WAIT_SECONDS:-60}

# The time, in microseconds, waitLimit from now.
deadlineAfter() {
    local now=${EPOCHREALTIME/./}
    echo $((now + waitLimit * 1000000))
}
beforeDeadline() {  # deadline
    local now=${EPOCHREALTIME/./}
    [ "$now" -lt "$1" ]
}

# True while the window is still on the display.
windowExists() {  # window
    xwininfo -id "$1" >/dev/null 2>&1
}

# The window's title as UTF-8, from _NET_WM_NAME; empty when it has none or is gone.
titleOf() {  # window
    { LC_ALL=C.UTF-8 xprop -id "$1" -notype _NET_WM_NAME 2>/dev/null || true; } |
        sed -n 's/^_NET_WM_NAME = "\(.*\)"$/\1/p'
}

# The window of the program running as PID once its title is TITLE: shown on the display, and
# still there after its title was read, so that a window made and destroyed again during the
# program's start is never taken. It is looked for by its class and the program's pid: xdotool
# matches names in the C locale, which cannot read a UTF-8 title.
findWindow() {  # pid [title [prefix: the title need only begin with TITLE]]
    local end candidate seen="" shown="" want=${2-} match=${3:-exact}
    # Without a title, any title will do once the window is shown and stays.
    [ -n "$want" ] || match=any
    end=$(deadlineAfter)
    while beforeDeadline "$end"; do
        kill -0 "$1" 2>/dev/null || fail "the program ended before its window appeared"
        shown=$(xdotool search --all --onlyvisible --pid "$1" --class codon-garden 2>/dev/null) || shown=""
        for candidate in $shown; do
            seen=$(titleOf "$candidate")
            if { [ "$match" = any ] || [ "$seen" = "$want" ] ||
                 { [ "$match" = prefix ] && [[ $seen == "$want"* ]]; }; } &&
                windowExists "$candidate"; then
                echo "$candidate"
                return 0
            fi
        done
        sleep 0.1
    done
    [ -n "$shown" ] || fail "no window of codon-garden was shown"
    fail "no window of codon-garden was titled '$want' (the last title seen: '$seen')"
}

# Polls the title until it is exactly TITLE.
waitForTitle() {  # window title
    local end seen=""
    end=$(deadlineAfter)
    while beforeDeadline "$end"; do
        seen=$(titleOf "$1")
        [ "$seen" = "$2" ] && return 0
        windowExists "$1" || fail "the window went away while its title was '$seen', not '$2'"
        sleep 0.1
    done
    fail "the title stayed '$seen', never '$2'"
}

# Sets WIDTH, HEIGHT, X and Y to the window's geometry, as xdotool reads it.
windowGeometry() {  # window
    local end shell
    end=$(deadlineAfter)
    while beforeDeadline "$end"; do
        shell=$(xdotool getwindowgeometry --shell "$1" 2>/dev/null) || shell=""
        if grep -q '^WIDTH=[0-9]' <<<"$shell" && grep -q '^HEIGHT=[0-9]' <<<"$shell" &&
            grep -q '^X=-\?[0-9]' <<<"$shell" && grep -q '^Y=-\?[0-9]' <<<"$shell"; then
            eval "$(grep -E '^(WIDTH|HEIGHT|X|Y)=' <<<"$shell")"
            return 0
        fi
        windowExists "$1" || fail "the window went away before its geometry was read"
        sleep 0.1
    done
    fail "the geometry of the window could not be read"
}

# The value of the window's property PROPERTY once it has one (the window manager sets some only
# a while after the window is shown), as xprop prints it after "= ".
waitForProperty() {  # window property
    local end line
    end=$(deadlineAfter)
    while beforeDeadline "$end"; do
        line=$(xprop -id "$1" -notype "$2" 2>/dev/null) || line=""
        if [[ $line == "$2 = "* ]]; then
            echo "${line#"$2 = "}"
            return 0
        fi
        windowExists "$1" || fail "the window went away before it had $2"
        sleep 0.1
    done
    fail "the window never had $2 (last read: '${line:-nothing}')"
}

# The whole virtual screen as raw RGB. import waits on the display; a display that stops
# answering ends the test rather than hanging it.
shoot() {  # file
    local status=0
    timeout "$waitLimit" import -window root -depth 8 "rgb:$1" || status=$?
    [ "$status" -ne 124 ] || fail "import took more than $waitLimit seconds to shoot the screen"
    return "$status"
}

# One window, as a picture file (PNG by its name). The window gone, the test fails saying WHAT
# it was shooting for.
shootWindow() {  # window file what
    local status=0
    windowExists "$1" || fail "the window went away before $3"
    timeout "$waitLimit" import -window "$1" "$2" 2>"$work/import.err" || status=$?
    [ "$status" -ne 124 ] || fail "import took more than $waitLimit seconds to shoot the window for $3"
    [ "$status" -eq 0 ] || fail "the window could not be shot for $3: $(cat "$work/import.err")"
}

# Gives the window the keyboard, waiting for the display to say so, but not for ever. A window
# manager may refuse the focus, so refusal is no failure: the keys that follow show it.
focusWindow() {  # window
    timeout "$waitLimit" xdotool windowfocus --sync "$1" 2>/dev/null || true
}

# Width in pixels of the display that shoot shoots.
screenWidth=${screenWidth:-1024}

# "R G B" of the pixel at X, Y of a screen shot by shoot.
pixelOf() {  # file x y
    od -An -tu1 -j $((($3 * screenWidth + $2) * 3)) -N3 "$1" 2>/dev/null | xargs
}

# Polls the screen until the pixel at X, Y (of the whole display) shows COLOUR ("R G B"); fails
# saying WHAT never showed, and what the pixel showed instead. While programPid is set, the
# program ending first fails the test at once.
waitForPixel() {  # x y colour what
    local end seen=""
    end=$(deadlineAfter)
    while beforeDeadline "$end"; do
        [ -z "$programPid" ] || kill -0 "$programPid" 2>/dev/null ||
            fail "the program ended before $4 showed"
        shoot "$work/pixel.rgb" || true
        seen=$(pixelOf "$work/pixel.rgb" "$1" "$2")
        [ "$seen" = "$3" ] && return 0
        sleep 0.1
    done
    fail "$4 never showed: ($1, $2) stayed ${seen:-unread}, not $3"
}

# The first window of class codon-garden once one is shown, for a program started under
# timeout or in a subshell, whose pid is not the window's; fails when PID ends first.
findWindowOfClass() {  # pid
    local end shown
    end=$(deadlineAfter)
    while beforeDeadline "$end"; do
        kill -0 "$1" 2>/dev/null || fail "the program ended before its window appeared"
        shown=$(xdotool search --onlyvisible --class codon-garden 2>/dev/null | head -n 1) || shown=""
        if [ -n "$shown" ]; then
            echo "$shown"
            return 0
        fi
        sleep 0.1
    done
    fail "no window of codon-garden was shown"
}

# Waits until the file FILE holds more than BYTES bytes, while programPid runs: the run has got
# going once its record log has grown past its headers.
waitForFileSize() {  # file bytes what
    local end
    end=$(deadlineAfter)
    while beforeDeadline "$end"; do
        [ "$(stat -c %s "$1" 2>/dev/null || echo 0)" -gt "$2" ] && return 0
        [ -z "$programPid" ] || kill -0 "$programPid" 2>/dev/null || fail "the program ended before $3"
        sleep 0.1
    done
    fail "$3 never came: $1 holds $(stat -c %s "$1" 2>/dev/null || echo no) bytes, not more than $2"
}

# Waits for PID to end and sets endStatus to its exit status.
waitForEnd() {  # pid
    local end
    end=$(deadlineAfter)
    while beforeDeadline "$end"; do
        kill -0 "$1" 2>/dev/null || break
        sleep 0.1
    done
    kill -0 "$1" 2>/dev/null && fail "the program did not end"
    endStatus=0
    wait "$1" || endStatus=$?
}

# The save dialog's line, on a screen shot by shoot with the window's inside at LEFT,TOP: prints
# how many letters its name field shows, or "none" when the line is not the dialog's. The line
# is text row 23 (pixel rows 368 to 383); "FN =" ends in column 42 (its last white pixel at
# x 342) and the name starts in column 44 (x 352), each letter a cell 8 pixels wide drawn in
# white inside the box, which ends at x 419.
saveFieldLetters() {  # shot left top
    perl -e '
        my ($file, $left, $top) = @ARGV;
        open my $in, "<:raw", $file or die "$file: $!";
        local $/;
        my $shot = <$in>;
        my $right = -1;
        for my $y (368 .. 383) {
            for my $x (222 .. 418) {
                my $at = (($top + $y) * 1024 + $left + $x) * 3;
                $right = $x if $x > $right && substr($shot, $at, 3) eq "\xff\xff\xff";
            }
        }
        if ($right == 342) { print "0\n" }
        elsif ($right >= 352) { print int(($right - 352) / 8) + 1, "\n" }
        else { print "none\n" }' "$1" "$2" "$3"
}

# Polls the screen until the save dialog's name field shows COUNT letters.
waitForSaveField() {  # left top count what
    local end seen=none
    end=$(deadlineAfter)
    while beforeDeadline "$end"; do
        shoot "$work/field.rgb"
        seen=$(saveFieldLetters "$work/field.rgb" "$1" "$2")
        [ "$seen" = "$3" ] && return 0
        sleep 0.1
    done
    fail "$4: the save dialog's name field showed $seen letters, never $3"
}
