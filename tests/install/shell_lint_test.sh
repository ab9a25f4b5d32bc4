#!/usr/bin/env bash
# Runs ShellCheck over every shell script the project ships or runs: the scripts, the desktop
# launcher (POSIX sh, as its first line says), the bash completion (sourced by bash, so checked
# as bash) and these install tests.
set -euo pipefail
source=$1
command -v shellcheck >/dev/null || { echo "FAIL: shellcheck is not installed (scripts/install-deps)" >&2; exit 1; }
failures=0
check() {
  echo "shellcheck $*"
  shellcheck "$@" || failures=$((failures + 1))
}
for script in "$source"/scripts/* "$source"/tests/install/*.sh "$source"/tests/app/*.sh; do
  check "$script"
done
check --shell=sh "$source/dist/codon-garden-desktop"
check --shell=bash "$source/dist/codon-garden.bash-completion"
if [ "$failures" -ne 0 ]; then
  echo "FAIL: shellcheck found problems in $failures file(s)" >&2
  exit 1
fi
echo "shell scripts pass shellcheck"
