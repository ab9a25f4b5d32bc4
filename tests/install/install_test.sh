#!/usr/bin/env bash
# Installs the build into a scratch prefix and checks what a user gets: every file in its place,
# a man page that renders without warnings, a desktop entry whose launcher exists, a bash
# completion that loads, an icon that is a PNG, and the installed program pointing at the
# installed samples when the default gene is missing.
set -euo pipefail
build=$1
source=$2
scratch=$(mktemp -d "${TMPDIR:-/tmp}/codon-install-XXXXXX")
trap 'rm -rf "$scratch"' EXIT
export HOME=$scratch/home XDG_STATE_HOME=$scratch/state XDG_DATA_HOME=$scratch/data
mkdir -p "$HOME"
prefix=$scratch/prefix
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

cmake --install "$build" --prefix "$prefix" >"$scratch/install.log"

expected=(
  bin/codon-garden
  share/man/man1/codon-garden.1.gz
  share/applications/codon-garden.desktop
  share/pixmaps/codon-garden.png
  share/bash-completion/completions/codon-garden
  libexec/codon-garden/codon-garden-desktop
  share/doc/codon-garden/README.md
  share/doc/codon-garden/LICENSE
  share/doc/codon-garden/UNIFONT-NOTICE
)
for sample in "$source"/samples/*.DNA; do
  expected+=("share/codon-garden/samples/$(basename "$sample")")
done
for file in "${expected[@]}"; do
  [ -f "$prefix/$file" ] || fail "missing $file"
done
[ -x "$prefix/bin/codon-garden" ] || fail "the program is not executable"
[ -x "$prefix/libexec/codon-garden/codon-garden-desktop" ] || fail "the launcher is not executable"
cmp -s "$source/samples/NUKL.DNA" "$prefix/share/codon-garden/samples/NUKL.DNA" ||
  fail "the installed NUKL.DNA differs from samples/NUKL.DNA"
# Every picture the installed README shows is installed beside it.
for picture in $(grep -o '(docs/[^)]*)' "$source/README.md" | tr -d '()'); do
  [ -f "$prefix/share/doc/codon-garden/$picture" ] || fail "README picture $picture not installed"
done

# The man page renders cleanly and covers every command, option and key.
man_text=$scratch/man.txt
if ! LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$prefix/share/man/man1/codon-garden.1.gz" \
    >"$man_text" 2>"$scratch/man.err"; then
  fail "man -l failed: $(cat "$scratch/man.err")"
fi
[ -s "$scratch/man.err" ] && fail "man -l warned: $(cat "$scratch/man.err")"
for word in score evolve render plot --headless --keys --trials --screenshot --text-dump \
    --scale --mute --help --version --dna --record --save --quiet --output --sheet --columns \
    --every --format Space Esc KIROKU.DAT NUKL.DNA "EXIT STATUS" "KEY SCRIPTS"; do
  grep -q -- "$word" "$man_text" || fail "the man page does not mention $word"
done

# Each command the program's help lists, and each option of its help, is in the man page too.
commands=$("$prefix/bin/codon-garden" --help | grep -oE '^  codon-garden [a-z]+' | awk '{print $2}' | sort -u)
[ -n "$commands" ] || fail "the help lists no commands"
for command in "" $commands; do
  [ -z "$command" ] || grep -q "^ *codon-garden $command" "$man_text" ||
    fail "the man page's synopsis lacks codon-garden $command"
  # shellcheck disable=SC2086
  for option in $("$prefix/bin/codon-garden" $command --help | grep -oE '^ +(-[a-zA-Z], )?--[a-z-]+' |
      grep -oE -- '--[a-z-]+'); do
    grep -q -- "$option" "$man_text" || fail "man page lacks $option of '${command:-codon-garden}'"
  done
done

# The desktop entry names a launcher that exists and the installed icon.
desktop=$prefix/share/applications/codon-garden.desktop
exec_line=$(sed -n 's/^Exec=//p' "$desktop")
[ "$exec_line" = "$prefix/libexec/codon-garden/codon-garden-desktop" ] ||
  fail "desktop Exec is '$exec_line'"
grep -qx 'Icon=codon-garden' "$desktop" || fail "desktop entry names no codon-garden icon"
if command -v desktop-file-validate >/dev/null; then
  desktop-file-validate "$desktop" || fail "desktop-file-validate refused the entry"
fi
[ "$(head -c 8 "$prefix/share/pixmaps/codon-garden.png" | od -An -tx1 | tr -d ' \n')" = \
  "89504e470d0a1a0a" ] || fail "the icon is no PNG"

# The completion loads in bash and offers the commands.
if [ -f /usr/share/bash-completion/bash_completion ]; then
  offered=$(bash -c 'source /usr/share/bash-completion/bash_completion
    source "$1"
    COMP_WORDS=(codon-garden ev); COMP_CWORD=1; COMP_LINE="codon-garden ev"; COMP_POINT=${#COMP_LINE}
    _codon_garden codon-garden ev codon-garden; printf "%s\n" "${COMPREPLY[@]}"' _ \
    "$prefix/share/bash-completion/completions/codon-garden")
  echo "$offered" | grep -qx evolve || fail "completion of 'ev' offers '$offered'"
else
  bash -n "$prefix/share/bash-completion/completions/codon-garden" || fail "completion does not parse"
fi

# Outside the source tree with no gene named, the program says where the samples are.
mkdir -p "$scratch/elsewhere"
set +e
(cd "$scratch/elsewhere" && "$prefix/bin/codon-garden" --headless -n 1 >"$scratch/out" 2>"$scratch/err")
status=$?
set -e
[ "$status" -eq 1 ] || fail "no NUKL.DNA: status $status"
grep -q "ERR=53" "$scratch/err" || fail "no NUKL.DNA: no ERR=53 in: $(cat "$scratch/err")"
grep -qF "$prefix/share/codon-garden/samples" "$scratch/err" ||
  fail "no NUKL.DNA: the samples folder is not named in: $(cat "$scratch/err")"

# The launcher gives the program a garden of its own, filled with the samples.
set +e
"$prefix/libexec/codon-garden/codon-garden-desktop" --headless -n 1 --text-dump - >"$scratch/out" 2>"$scratch/err"
status=$?
set -e
[ "$status" -eq 0 ] || fail "launcher run: status $status: $(cat "$scratch/err")"
[ -f "$XDG_DATA_HOME/codon-garden/NUKL.DNA" ] || fail "launcher made no garden with the samples"
grep -q NUKL "$scratch/out" || fail "launcher run did not show NUKL"

if [ "$failures" -ne 0 ]; then
  echo "$failures check(s) failed" >&2
  exit 1
fi
echo "install checks passed"
