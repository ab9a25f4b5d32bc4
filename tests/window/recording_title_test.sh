#!/usr/bin/env bash
# Recording in the real window on a virtual X display: while K records, the title shows the
# record log's size and how fast it grows; past --record-limit recording stops by itself, the
# title says why, the log keeps whole records within the limit, and the run goes on. Every run
# is capped with ulimit -f, so that a fault cannot fill the disk at the window's full speed.
# Usage: recording_title_test.sh CODON-GARDEN SAMPLES-FOLDER
set -euo pipefail

binary=$(realpath "$1")
samples=$(realpath "$2")

source "$(dirname "$0")/window_preamble.sh"
beginWindowTest "recording title test" recording-title "err=standard error" "xvfb.err=Xvfb"
openVirtualDisplay
mkdir -p "$XDG_STATE_HOME" "$HOME"
cp "$samples/NUKL.DNA" "$work/"
cd "$work"
dash=$'\xe2\x80\x94'

# Polls the title until it matches the glob PATTERN.
waitForTitleLike() {  # pattern
    local end seen=""
    end=$(deadlineAfter)
    while beforeDeadline "$end"; do
        seen=$(titleOf "$window")
        # shellcheck disable=SC2053
        [[ $seen == $1 ]] && return 0
        windowExists "$window" || fail "the window went away while its title was '$seen'"
        sleep 0.1
    done
    fail "the title stayed '$seen', never like '$1'"
}

limit=262144
echo "1 K" >keys.txt
# A pace slow enough for the title to show the log growing before the limit is reached.
(ulimit -f 4096; SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy exec "$binary" --mute --pace 500 --keys keys.txt \
    --record-limit 256K NUKL.DNA >out 2>err) &
programPid=$!
window=$(findWindow "$programPid" "Codon Garden $dash NUKL" prefix)
waitForTitleLike "Codon Garden $dash NUKL*recording [0-9]*, [0-9.]* [KM]iB/s*"
waitForTitleLike "*KIROKU.DAT: recording stopped, it reached its limit of 256.0 KiB*"
size=$(stat -c %s KIROKU.DAT)
[ "$size" -le "$limit" ] || fail "the log holds $size bytes, past the limit of $limit"
[ "$size" -gt $((limit - 4096)) ] || fail "the log stopped at $size bytes, long before the limit of $limit"
[ "$(tail -c 2 KIROKU.DAT | od -An -tx1 | tr -d ' ')" = "0d0a" ] || fail "the log does not end with a whole record"
case $(titleOf "$window") in *"recording "[0-9]*) fail "the title still says it records: $(titleOf "$window")" ;; esac
# The run goes on after the stop, and nothing more reaches the log.
kill -0 "$programPid" 2>/dev/null || fail "the program ended when recording stopped"
sleep 1
[ "$(stat -c %s KIROKU.DAT)" = "$size" ] || fail "the log grew after recording stopped"
grep -q "KIROKU.DAT: recording stopped, it reached its limit of 256.0 KiB" err ||
    fail "standard error does not say why recording stopped"
kill -TERM "$programPid"
waitForEnd "$programPid"
programPid=""
echo "recording title test passed"
