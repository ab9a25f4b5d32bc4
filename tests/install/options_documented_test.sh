#!/usr/bin/env bash
# The bash completion and the man page against the program's own --help, for every command:
# each option the help lists is offered by the completion and described in the command's part
# of the man page, each usage form of the help has a form in the man page's synopsis with the
# same options, the man page passes mandoc's lint, and the completion offers the right kind of
# value after each option that takes one.
set -euo pipefail
program=$1
source=$(cd "$2" && pwd)
completion=$source/dist/codon-garden.bash-completion
manual=$source/dist/codon-garden.1.in
scratch=$(mktemp -d "${TMPDIR:-/tmp}/codon-options-XXXXXX")
trap 'rm -rf "$scratch"' EXIT
export HOME=$scratch/home XDG_STATE_HOME=$scratch/state
mkdir -p "$HOME"
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

# Completes the typed line as readline would hand it over: words split at blanks and at "=".
complete_line() {
  (cd "$scratch/complete" && bash -c 'source /usr/share/bash-completion/bash_completion
    source "$1"
    COMP_LINE=$2; COMP_POINT=${#COMP_LINE}
    read -ra COMP_WORDS <<<"${COMP_LINE//=/ = }"
    [[ "$COMP_LINE" == *[\ =] ]] && COMP_WORDS+=("")
    COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
    _codon_garden codon-garden "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}"
    printf "%s\n" "${COMPREPLY[@]}" | sort | tr "\n" " "' _ "$completion" "$1")
}
mkdir -p "$scratch/complete/out.d"
touch "$scratch/complete/A.DNA" "$scratch/complete/K.DAT" "$scratch/complete/s.png" \
  "$scratch/complete/f.gif" "$scratch/complete/f.webp" "$scratch/complete/p.svg"

# The man page's text with roff's escaped hyphens made plain, and one part of it: from a line
# ".SH NAME" or ".SS NAME" to the next such line.
sed 's/\\-/-/g; s/\\f[BIRP]//g' "$manual" >"$scratch/manual"
man_part() {
  awk -v head="$1" '$0 == head {on = 1; next} on && /^\.S[HS] / {exit} on' "$scratch/manual"
}
# The synopsis as one form a line: each form ends at ".br".
man_part ".SH SYNOPSIS" | sed 's/^\.[A-Z]* //; s/^\.[A-Z]*$//' | tr '\n' ' ' | sed 's/ \.br /\n/g' \
  >"$scratch/synopsis"
echo >>"$scratch/synopsis"

[ -f /usr/share/bash-completion/bash_completion ] || fail "bash-completion is not installed"
commands=$("$program" --help | grep -oE '^  codon-garden [a-z]+' | awk '{print $2}' | sort -u)
[ -n "$commands" ] || fail "the help lists no commands"
for command in "" $commands; do
  name=${command:-codon-garden}
  # shellcheck disable=SC2086
  help=$("$program" $command --help)
  options=$(echo "$help" | grep -E '^ +-' | grep -oE -- '(^|[ ,])--?[a-zA-Z][a-z-]*' | tr -d ' ,' | sort -u)
  [ -n "$options" ] || fail "$name --help lists no options"
  offered=" $(complete_line "codon-garden${command:+ $command} -")"
  if [ -z "$command" ]; then part=$(man_part ".SH OPTIONS"); else part=$(man_part ".SS $command"); fi
  [ -n "$part" ] || fail "the man page has no part for $name"
  for option in $options; do
    [[ "$offered" == *" $option "* ]] || fail "the completion of '$name -' lacks $option"
    # -h/--help and -V/--version are described once for all commands.
    case "$option" in -h|--help|-V|--version) continue ;; esac
    echo "$part" | grep -qE -- "(^|[^a-z-])$option([^a-z-]|\$)" ||
      fail "the man page's part on $name lacks $option"
  done
  # Each usage form (its continuation lines joined) has a form in the synopsis with its options.
  echo "$help" | awk '/^(Usage|   or):/ {if (form) print form; sub(/^[^:]*: +/, ""); form = $0; next}
                      form && /^ +\[/ {sub(/^ +/, " "); form = form $0; next}
                      form && /^ +codon-garden/ {print form; sub(/^ +/, ""); form = $0; next}
                      {if (form) print form; form = ""}' >"$scratch/forms"
  [ -s "$scratch/forms" ] || fail "$name --help shows no usage"
  while read -r form; do
    form_options=$( (echo " $form" | grep -oE -- ' \[?--?[a-zA-Z][a-z-]*' || true) | tr -d ' [' | sort -u)
    found=""
    while read -r synopsis; do
      [[ "$synopsis" == "codon-garden $command"* ]] || continue
      [ -n "$command" ] || [[ "$synopsis" != codon-garden\ [a-z]* ]] || continue
      all=1
      for option in $form_options; do
        [[ " $synopsis " =~ [^a-z-]${option}[^a-z-] ]] || { all=""; break; }
      done
      [ -n "$all" ] && found=1 && break
    done <"$scratch/synopsis"
    [ -n "$found" ] || fail "the man page's synopsis has no form of '$form'"
  done <"$scratch/forms"
done

# What follows an option that takes a value, and an operand after options that change its kind.
while IFS='|' read -r want typed; do
  got=$(complete_line "$typed")
  [ "${got% }" = "${want% }" ] || fail "completing '$typed' offers '$got', not '$want'"
done <<'CASES'
--brood |codon-garden --br
--resume |codon-garden --res
--list-recovery |codon-garden --list
|codon-garden --brood 
|codon-garden render --animate K.DAT --fps 
|codon-garden render --animate K.DAT --frames 
K.DAT out.d |codon-garden render --animate 
K.DAT out.d |codon-garden render --animate=
f.gif f.webp out.d |codon-garden render --animate K.DAT -o 
out.d s.png |codon-garden render A.DNA -o 
out.d |codon-garden search --merge 
out.d |codon-garden search --merge out.d 
A.DNA out.d |codon-garden search 
out.d p.svg s.png |codon-garden plot K.DAT -o 
CASES

# Every way a run or command ends with status 1 is in EXIT STATUS.
exit_status=$(man_part ".SH EXIT STATUS" | tr '\n' ' ')
for words in "no display" "cannot be read or written" "refusing its folder" "--merge missing" \
    "no individual of the generation" "standard output on a terminal"; do
  [[ "$exit_status" == *"$words"* ]] || fail "the man page's EXIT STATUS does not say '$words'"
done

# The man page passes mandoc's lint, style warnings included.
if command -v mandoc >/dev/null; then
  mandoc -Tlint -Wstyle "$manual" >"$scratch/lint" 2>&1 || true
  [ ! -s "$scratch/lint" ] || fail "mandoc -Tlint: $(cat "$scratch/lint")"
else
  fail "mandoc is not installed (scripts/install-deps installs it)"
fi

if [ "$failures" -ne 0 ]; then
  echo "$failures check(s) failed" >&2
  exit 1
fi
echo "completion and man page match the help"
