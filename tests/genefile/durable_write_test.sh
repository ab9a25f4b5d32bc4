#!/usr/bin/env bash
# Every file the program replaces is whole or untouched even across a power cut: watched under
# strace, each temporary file of ours is synced before it is renamed over its target, and the
# folder is synced after. A saved gene and the recovery copy must be among the files so
# written, so that the watch cannot pass by seeing nothing.
# Usage: durable_write_test.sh CODON-GARDEN SAMPLES-FOLDER
set -euo pipefail

binary=$(realpath "$1")
samples=$(realpath "$2")
work=$(mktemp -d "${TMPDIR:-/tmp}/codon-durable-XXXXXX")
trap 'rm -rf "$work"' EXIT
fail() {
    echo "durable-write test: $*" >&2
    [ -s "$work/trace.txt" ] && { echo "--- the calls watched" >&2; grep -v ENOENT "$work/trace.txt" >&2; }
    exit 1
}

cp "$samples/NUKL.DNA" "$work/"
cd "$work"
export HOME="$work/home" XDG_STATE_HOME="$work/state"
# A save as KID after the first trial; the recovery copy follows the renamed gene at the end.
printf '1 ESC\n1 ENTER\n1 "KID"\n1 ENTER\n' > keys.txt
# LeakSanitizer cannot work under ptrace: in the sanitizer build the traced run leaves it out.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
# -y names each descriptor's file, so that a sync can be matched with the rename after it.
strace -f -y -qq -o trace.txt -e trace=fsync,fdatasync,rename,renameat,renameat2 \
    "$binary" --headless --keys keys.txt --trials 3 \
    --screenshot final.png --text-dump final.txt NUKL.DNA >out 2>err ||
    fail "the run under strace failed: $(cat err)"
[ -s trace.txt ] || fail "strace recorded nothing"

# Each rename of a temporary of ours ("SOURCE" TARGET): a sync of that file before it, and a
# sync of its folder after it. The checks print one line per fault, and the targets renamed.
perl -e '
    my $here = shift @ARGV;
    my (%synced, @renames, %foldersSyncedAfter);
    my $line = 0;
    while (<>) {
        ++$line;
        if (/\b(?:fsync|fdatasync)\(\d+<([^>]*)>\) = 0/) {
            my $path = $1;
            (my $name = $path) =~ s{.*/}{};
            $synced{$name} //= $line;
            push @{ $foldersSyncedAfter{$path} }, $line;
        } elsif (/\brename(?:at2?)?\(.*?"([^"]*)".*?"([^"]*)".*\) = 0/) {
            my ($source, $target) = ($1, $2);
            (my $name = $source) =~ s{.*/}{};
            next unless $name =~ /^\.codon-garden-.*\.tmp$/;
            push @renames, [$name, $target, $line];
        }
    }
    for my $r (@renames) {
        my ($name, $target, $at) = @$r;
        print "fault: $target was renamed from $name, never synced before\n"
            unless defined $synced{$name} && $synced{$name} < $at;
        (my $folder = $target) =~ s{/[^/]*$}{};
        $folder = "." if $folder eq $target;
        $folder = "$here/$folder" unless $folder =~ m{^/};
        $folder =~ s{/\.$}{};
        $folder =~ s{/\./}{/}g;
        print "fault: the folder $folder was not synced after $name became $target\n"
            unless grep { $_ > $at } @{ $foldersSyncedAfter{$folder} // [] };
        print "target $target\n";
    }
' "$(pwd -P)" trace.txt > checked.txt
grep '^fault: ' checked.txt | sed 's/^fault: //' | head -n 5 > faults.txt || true
[ ! -s faults.txt ] || fail "$(cat faults.txt)"
grep -qx "target .*/\?KID.DNA" checked.txt || fail "the saved gene KID.DNA was not written through a synced temporary"
grep -Eq "^target .*/recovery/KID-[0-9]{8}T[0-9]{6}Z-[0-9]+\.DNA$" checked.txt || fail "the recovery copy was not written through a synced temporary"
echo "durable-write test: passed ($(grep -c '^target ' checked.txt) files replaced, each synced first)"
