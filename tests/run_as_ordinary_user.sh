#!/usr/bin/env bash
# Runs the tests that only an ordinary user can pass (mode bits refuse nobody when run as root)
# as such a user, so that a build run as root, as CI's is, runs them too rather than skipping
# them. Each test must run and pass, not skip. Run by someone else than root, it has nothing to
# add (ctest runs those tests as that user already) and says so with status 77: skipped.
# The user may not reach the build at all (a clone under a home of mode 700): the test programs
# and the program they start are run from copies in the user's own scratch folder.
# Usage: run_as_ordinary_user.sh CODON-GARDEN TEST-PROGRAM:GTEST-FILTER...
set -euo pipefail

user=codon-test
if [ "$(id -u)" -ne 0 ]; then
    echo "not root: the permission tests run in their own programs, as $(id -un)"
    exit 77
fi
# A system user of our own, with no home and no login, made once for the purpose.
# Another run making it at the same moment is as good.
if ! id -u "$user" >/dev/null 2>&1; then
    useradd --system --no-create-home --home-dir /nonexistent --shell /usr/sbin/nologin "$user" ||
        id -u "$user" >/dev/null || { echo "cannot make the user $user" >&2; exit 1; }
fi
uid=$(id -u "$user")
gid=$(id -g "$user")
asUser() { setpriv --reuid="$uid" --regid="$gid" --clear-groups "$@"; }

# The user's own scratch folder: the copies, the tests' temporary folders, home and state all
# go there. A TMPDIR the user cannot reach gives way to /tmp.
asUserCanReach() { asUser test -x "$1" -a -r "$1"; }
scratch=""
for parent in "${TMPDIR:-/tmp}" /tmp; do
    [ -d "$parent" ] && asUserCanReach "$parent" || continue
    scratch=$(mktemp -d "$parent/codon-as-user-XXXXXX")
    break
done
[ -n "$scratch" ] || { echo "$user can reach neither ${TMPDIR:-/tmp} nor /tmp for a scratch folder" >&2; exit 1; }
trap 'rm -rf "$scratch"' EXIT
mkdir "$scratch/programs"
program=$(realpath "$1")
shift
cp "$program" "$scratch/programs/codon-garden"
chown -R "$user:" "$scratch"
chmod 700 "$scratch"

failed=0
for entry in "$@"; do
    tests=$(realpath "${entry%%:*}")
    filter=${entry#*:}
    copy="$scratch/programs/${tests##*/}"
    cp "$tests" "$copy"
    chown "$user:" "$copy"
    asUser test -x "$copy" || { echo "$user cannot run the copy $copy" >&2; exit 1; }
    status=0
    (cd "$scratch" && asUser env TMPDIR="$scratch" HOME="$scratch" \
        CODON_TEST_PROGRAM="$scratch/programs/codon-garden" "$copy" --gtest_filter="$filter") \
        >"$scratch/out" 2>&1 || status=$?
    cat "$scratch/out"
    if [ "$status" -ne 0 ]; then
        echo "FAILED as $user: $filter" >&2
        failed=1
    elif grep -q '^\[  SKIPPED \]' "$scratch/out"; then
        echo "SKIPPED as $user, where it must run: $filter" >&2
        failed=1
    elif ! grep -q '^\[  PASSED  \] [1-9]' "$scratch/out"; then
        echo "no test matched $filter" >&2
        failed=1
    fi
done
exit "$failed"
