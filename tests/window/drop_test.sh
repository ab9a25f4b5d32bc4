#!/usr/bin/env bash
# Gene files dropped onto the real window on a virtual X display, as a file manager drops them
# (XDND). The run ends as at the break key: its record log closed whole, its recovery copy kept
# and said on standard error. The program then starts again, in the same process and the same
# folder, on the dropped gene, which comes into the folder as the desktop launcher brings one
# into the garden: copied under its own name, or under the next free name when the folder holds
# another gene of that name, or used as it is when the folder holds the same gene. The dropped
# file is only read; the bell muted with F9 stays muted; a folder dropped is refused and the run
# goes on.
# Usage: drop_test.sh CODON-GARDEN DROP-FILE SAMPLES-FOLDER
set -euo pipefail

binary=$(realpath "$1")
dropFile=$(realpath "$2")
samples=$(realpath "$3")

source "$(dirname "$0")/window_preamble.sh"
beginWindowTest "drop test" drop "run/err=standard error"
openVirtualDisplay
mkdir -p "$XDG_STATE_HOME" "$HOME" "$work/run" "$work/elsewhere"
cp "$samples/NUKL.DNA" "$work/run/"
cp "$samples/QUILT.DNA" "$work/elsewhere/"
# Another gene under a name the run's folder holds already.
cp "$samples/TOTEM.DNA" "$work/elsewhere/NUKL.DNA"
chmod a-w "$work/elsewhere"/*.DNA
(cd "$work/elsewhere" && sha256sum ./*.DNA) > "$work/dropped.sums"
cd "$work/run"
dash=$'\xe2\x80\x94'

# Drops FILE onto the window and waits for the program to come back with a window whose title
# names GENE (its id may be the old one's: the display hands a new connection the freed ids).
dropOnto() {  # file gene
    local endings seen="" end
    endings=$(grep -c "the last reference is kept in" err || true)
    "$dropFile" "$window" "$1" || fail "the drop of $1 was not taken"
    # The run ended first says where its copy is.
    end=$(deadlineAfter)
    while beforeDeadline "$end"; do
        [ "$(grep -c "the last reference is kept in" err || true)" -gt "$endings" ] && break
        sleep 0.1
    done
    [ "$(grep -c "the last reference is kept in" err || true)" -gt "$endings" ] ||
        fail "the run did not end after the drop of $1"
    end=$(deadlineAfter)
    while beforeDeadline "$end"; do
        kill -0 "$programPid" 2>/dev/null || fail "the program ended after the drop of $1"
        window=$(xdotool search --all --pid "$programPid" --class codon-garden 2>/dev/null | head -n1) || true
        if [ -n "$window" ]; then
            seen=$(titleOf "$window" 2>/dev/null) || true
            [ "$seen" = "Codon Garden $dash $2" ] && return 0
        fi
        sleep 0.1
    done
    fail "after the drop of $1 the title is '$seen', not 'Codon Garden $dash $2'"
}
commandLine() { tr '\0' ' ' < "/proc/$programPid/cmdline"; }

printf '1 K\n' > keys.txt
# Muted, the window would record at up to 1 GB a second: a pace keeps the log small, and the
# limit is there should the pace ever be lost.
SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy "$binary" --keys keys.txt --scale 1 --pace 2000 --record-limit 512M \
    NUKL.DNA >out 2>err &
programPid=$!
window=$(findWindow "$programPid")
waitForFileSize KIROKU.DAT 4096 "the run's first records"

# --- Muted with F9, then QUILT dropped from another folder.
focusWindow "$window"
xdotool key --clearmodifiers F9
# The title tells of the recording too ("recording 9216 bytes, 3479 bytes/s"), before the notice.
end=$(deadlineAfter)
until [[ $(titleOf "$window") == "Codon Garden $dash NUKL $dash recording "*" $dash muted" ]]; do
    beforeDeadline "$end" || fail "the title stayed '$(titleOf "$window")', never the recording and 'muted'"
    sleep 0.1
done
dropOnto "$work/elsewhere/QUILT.DNA" QUILT
grep -qxF "codon-garden: $work/elsewhere/QUILT.DNA was dropped onto the window: the run ends and starts again on it" err ||
    fail "standard error does not tell of the drop"
copy=$(sed -n 's/^codon-garden: the last reference is kept in //p' err | tail -n 1)
[ -f "$copy" ] || fail "the ended run kept no recovery copy"
[ "$(tail -c 2 KIROKU.DAT | od -An -tx1 | tr -d ' \n')" = 0d0a ] || fail "the record log ends mid-line"
lastRecord=$(tail -n 1 KIROKU.DAT | tr -d '\r' | sed -n 's/.*,"\([ACGT]*\)"$/\1/p')
[ -n "$lastRecord" ] || fail "the record log's last line is not whole"
grep -qx "DNA=$lastRecord" <(tr -d '\r' < "$copy") || fail "the recovery copy is not the log's last reference"
cmp -s QUILT.DNA "$work/elsewhere/QUILT.DNA" || fail "QUILT.DNA in the run's folder is not the dropped gene"
case $(commandLine) in *--mute*) ;; *) fail "the bell muted with F9 is not muted after the drop: $(commandLine)" ;; esac
case $(commandLine) in *--keys*) fail "the ended run's key script was carried on: $(commandLine)" ;; esac

# --- Another NUKL: the folder's own is kept, the dropped one comes in as NUKL-2; dropped
# again, the same NUKL-2 is used.
nuklBefore=$(sha256sum < NUKL.DNA)
dropOnto "$work/elsewhere/NUKL.DNA" NUKL-2
cmp -s NUKL-2.DNA "$work/elsewhere/NUKL.DNA" || fail "NUKL-2.DNA is not the dropped gene"
[ "$(sha256sum < NUKL.DNA)" = "$nuklBefore" ] || fail "the folder's own NUKL.DNA was changed"
grep -qxF "codon-garden: this folder holds another NUKL.DNA; the dropped gene is started as NUKL-2.DNA" err ||
    fail "standard error does not say the dropped gene was renamed"
dropOnto "$work/elsewhere/NUKL.DNA" NUKL-2
[ -e NUKL-3.DNA ] && fail "the same gene dropped again was copied again"

# --- A folder is no gene: the title says so and the run goes on.
"$dropFile" "$window" "$work/elsewhere" || fail "the drop of a folder was not taken"
waitForTitle "$window" "Codon Garden $dash NUKL-2 $dash elsewhere: not a gene file"
kill -0 "$programPid" 2>/dev/null || fail "a folder dropped ended the program"

focusWindow "$window"
xdotool key --clearmodifiers Escape Right Return
waitForEnd "$programPid"
programPid=""
[ "$endStatus" -eq 0 ] || fail "Quit after the drops ended the program with status $endStatus"
(cd "$work/elsewhere" && sha256sum -c --quiet "$work/dropped.sums") || fail "a dropped file was changed"
echo "drop test: passed"
