#!/usr/bin/env bash
# Installs the build into a scratch prefix and checks what a user gets: every file in its place,
# a man page that renders without warnings and names the installed paths, a desktop entry whose
# launcher exists and opens gene files, icons of every size with transparency, the gene-file
# type known, a bash completion that loads and completes values, the installed program pointing
# at the installed samples when the default gene is missing, and uninstall taking it all away.
# Then the same for PREFIX=$HOME/.local with XDG_DATA_HOME unset, where the garden and the
# samples share a parent folder.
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

# The launcher in a prefix: started on no gene, it runs NUKL in a filled garden; started on a
# gene file elsewhere, it runs a copy in the garden and leaves the file alone, and a different
# gene of the same name already in the garden is kept.
launcher_checks() {
  local prefix=$1 garden=$2 launcher=$1/libexec/codon-garden/codon-garden-desktop status
  set +e
  "$launcher" --headless -n 1 --text-dump - >"$scratch/out" 2>"$scratch/err"
  status=$?
  set -e
  [ "$status" -eq 0 ] || fail "launcher run in $prefix: status $status: $(cat "$scratch/err")"
  for sample in "$source"/samples/*.DNA; do
    cmp -s "$sample" "$garden/$(basename "$sample")" || fail "the garden $garden lacks $(basename "$sample")"
  done
  grep -q NUKL "$scratch/out" || fail "launcher run in $prefix did not show NUKL: $(cat "$scratch/err")"
  mkdir -p "$scratch/genes"
  cp "$source/samples/TOTEM.DNA" "$scratch/genes/mine.dna"
  chmod a-w "$scratch/genes/mine.dna"
  "$launcher" --headless -n 1 --text-dump - "$scratch/genes/mine.dna" >"$scratch/out" 2>"$scratch/err" ||
    fail "launcher on a gene file: $(cat "$scratch/err")"
  cmp -s "$source/samples/TOTEM.DNA" "$garden/mine.dna" || fail "the opened gene was not copied into the garden"
  grep -q MINE "$scratch/out" || fail "the opened gene was not started: $(cat "$scratch/out")"
  # Opened again: the same gene, the same copy.
  "$launcher" --headless -n 1 --text-dump - "$scratch/genes/mine.dna" >"$scratch/out" 2>"$scratch/err" ||
    fail "launcher on the gene again: $(cat "$scratch/err")"
  [ ! -e "$garden/mine-2.dna" ] || fail "the same gene opened twice was copied twice"
  # Another gene of that name (the program matches names ignoring case) comes in beside it.
  mkdir -p "$scratch/other"
  cp "$source/samples/QUILT.DNA" "$scratch/other/MINE.DNA"
  "$launcher" --headless -n 1 --text-dump - "$scratch/other/MINE.DNA" >"$scratch/out" 2>"$scratch/err" ||
    fail "launcher on a second MINE: $(cat "$scratch/err")"
  cmp -s "$source/samples/TOTEM.DNA" "$garden/mine.dna" || fail "the garden's mine.dna was overwritten"
  cmp -s "$source/samples/QUILT.DNA" "$garden/MINE-2.DNA" || fail "the second MINE is not MINE-2.DNA"
  grep -q MINE-2 "$scratch/out" || fail "MINE-2 was not started: $(cat "$scratch/out")"
  cmp -s "$source/samples/TOTEM.DNA" "$scratch/genes/mine.dna" || fail "the user's gene file changed"
  chmod u+w "$scratch/genes/mine.dna"
  # A gene typed with LF line ends comes in with CR LF ones, and the launcher says so; the
  # user's file stays as it was, and the run reads the gene as it shows.
  mkdir -p "$scratch/typed"
  printf 'AGE=5\nMOM=X\nDNA=ATGCCA\n' >"$scratch/typed/TYPED.DNA"
  "$launcher" --headless -n 1 --text-dump - "$scratch/typed/TYPED.DNA" >"$scratch/out" 2>"$scratch/err" ||
    fail "launcher on a gene with LF line ends: $(cat "$scratch/err")"
  printf 'AGE=5\r\nMOM=X\r\nDNA=ATGCCA\r\n' | cmp -s - "$garden/TYPED.DNA" ||
    fail "the gene with LF line ends did not come into the garden with CR LF ones"
  printf 'AGE=5\nMOM=X\nDNA=ATGCCA\n' | cmp -s - "$scratch/typed/TYPED.DNA" || fail "the user's typed gene changed"
  grep -q "TYPED.DNA: its lines end in LF alone; it is brought into the garden as TYPED.DNA with CR LF" "$scratch/err" ||
    fail "the launcher did not say it changed the line ends: $(cat "$scratch/err")"
  grep -q "warning" "$scratch/err" && fail "the gene brought in was still read as one line: $(cat "$scratch/err")"
  rm -rf "$scratch/genes" "$scratch/other" "$scratch/typed"
}

# Uninstall removes every file the install wrote into the prefix and the program's own folders;
# the user's garden, when it lies in the prefix (~/.local), stays.
uninstall_checks() {
  local prefix=$1 left
  cmake -DCODON_PREFIX="$prefix" -DCODON_RECORDS="$build/installed" \
    -P "$source/cmake/uninstall.cmake.in" >"$scratch/uninstall.log" || fail "uninstall from $prefix failed"
  left=$(find "$prefix" \( -type f -o -type l \) -not -path '*/codon-garden/garden/*')
  [ -z "$left" ] || fail "uninstall from $prefix left: $left"
  for folder in share/codon-garden/samples share/doc/codon-garden libexec/codon-garden share/mime; do
    [ ! -e "$prefix/$folder" ] || fail "uninstall from $prefix left $folder"
  done
}

cmake --install "$build" --prefix "$prefix" >"$scratch/install.log"

expected=(
  bin/codon-garden
  share/man/man1/codon-garden.1.gz
  share/applications/codon-garden.desktop
  share/bash-completion/completions/codon-garden
  share/mime/packages/codon-garden.xml
  share/metainfo/io.github.codongarden.CodonGarden.metainfo.xml
  libexec/codon-garden/codon-garden-desktop
  share/doc/codon-garden/README.md
  share/doc/codon-garden/LICENSE
  share/doc/codon-garden/UNIFONT-NOTICE
  share/doc/codon-garden/copyright
  share/doc/codon-garden/changelog.gz
)
icon_sizes=(16 22 24 32 48 64 128 256)
for size in "${icon_sizes[@]}"; do
  expected+=("share/icons/hicolor/${size}x${size}/apps/codon-garden.png")
done
for sample in "$source"/samples/*.DNA; do
  expected+=("share/codon-garden/samples/$(basename "$sample")")
done
for file in "${expected[@]}"; do
  [ -f "$prefix/$file" ] || fail "missing $file"
done
[ -x "$prefix/bin/codon-garden" ] || fail "the program is not executable"
# The window's libraries come with its module, loaded only when a window opens: the program
# itself links none of them, and the installed program finds its installed module.
if ldd "$prefix/bin/codon-garden" | grep -E 'libSDL2|libimgui|libX11'; then
  fail "the program links window libraries itself"
fi
if [ -n "$(find "$prefix" -name codon-garden-window.so)" ]; then
  (cd "$scratch" && SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy HOME="$scratch" XDG_STATE_HOME="$scratch/state" \
     timeout 60 "$prefix/bin/codon-garden" --mute --trials 2 --no-recovery "$source/samples/NUKL.DNA" \
     >"$scratch/window.out" 2>"$scratch/window.err") ||
    fail "the installed program did not open its window: $(cat "$scratch/window.err")"
fi
# Without the window module (its package not installed) the window says what to install, and
# the batch commands and --headless still run.
module=$(find "$prefix" -name codon-garden-window.so | head -1)
if [ -n "$module" ]; then
  mv "$module" "$scratch/module.so"
  set +e
  (cd "$scratch" && DISPLAY=:0 timeout 60 "$prefix/bin/codon-garden" --mute --trials 2 --no-recovery \
     "$source/samples/NUKL.DNA" >"$scratch/window.out" 2>"$scratch/window.err")
  status=$?
  set -e
  [ "$status" -eq 1 ] || fail "no window module: status $status"
  grep -q "install the package codon-garden-window" "$scratch/window.err" ||
    fail "no window module: the message does not say what to install: $(cat "$scratch/window.err")"
  (cd "$scratch" && "$prefix/bin/codon-garden" --headless -n 1 --no-recovery --text-dump - \
     "$source/samples/NUKL.DNA" >/dev/null 2>"$scratch/window.err") ||
    fail "no window module: --headless failed: $(cat "$scratch/window.err")"
  "$prefix/bin/codon-garden" score "$source/samples/NUKL.DNA" >/dev/null || fail "no window module: score failed"
  mv "$scratch/module.so" "$module"
fi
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
    --every --format --icon Space Esc KIROKU.DAT NUKL.DNA "EXIT STATUS" "KEY SCRIPTS" ENVIRONMENT \
    CODON_GARDEN_PAINT_EVERY_MUTANT XDG_STATE_HOME XDG_DATA_HOME "REPORTING BUGS" "--trials=500" \
    "$prefix/share/codon-garden/samples/" "$prefix/share/doc/codon-garden/" \
    "$prefix/libexec/codon-garden/codon-garden-desktop" "codon-garden/garden/"; do
  # Paths may break after a slash: looked for with the line ends and indents taken out.
  grep -q -- "$word" "$man_text" || tr -d ' \n' <"$man_text" | grep -qF -- "$word" ||
    fail "the man page does not mention $word"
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

# The desktop entry names a launcher that exists, takes the opened file and claims gene files.
desktop=$prefix/share/applications/codon-garden.desktop
exec_line=$(sed -n 's/^Exec=//p' "$desktop")
[ "$exec_line" = "$prefix/libexec/codon-garden/codon-garden-desktop %f" ] ||
  fail "desktop Exec is '$exec_line'"
grep -qx 'Icon=codon-garden' "$desktop" || fail "desktop entry names no codon-garden icon"
grep -qx 'MimeType=application/x-codon-garden-gene;' "$desktop" || fail "desktop entry claims no gene files"
# Each icon is a PNG of its size, with an alpha channel (colour type 6), clear at the corner.
for size in "${icon_sizes[@]}"; do
  icon=$prefix/share/icons/hicolor/${size}x${size}/apps/codon-garden.png
  header=$(head -c 26 "$icon" | od -An -tx1 | tr -d ' \n')
  hex_size=$(printf '%08x' "$size")
  [ "$header" = "89504e470d0a1a0a0000000d49484452${hex_size}${hex_size}0806" ] ||
    fail "icon $size is not a ${size}x${size} RGBA PNG: $header"
done
# The gene-file type is in the prefix's MIME database, *.DNA and *.dna alike.
for glob in '\*.DNA' '\*.dna'; do
  grep -q "^[0-9]*:application/x-codon-garden-gene:${glob}" "$prefix/share/mime/globs2" ||
    fail "the MIME database lacks ${glob#\\} for gene files"
done
grep -q 'application/x-codon-garden-gene=codon-garden.desktop' "$prefix/share/applications/mimeinfo.cache" ||
  fail "the desktop database does not give gene files to codon-garden.desktop"

# The completion loads in bash and offers the commands.
if [ -f /usr/share/bash-completion/bash_completion ]; then
  offered=$(bash -c 'source /usr/share/bash-completion/bash_completion
    source "$1"
    COMP_WORDS=(codon-garden ev); COMP_CWORD=1; COMP_LINE="codon-garden ev"; COMP_POINT=${#COMP_LINE}
    _codon_garden codon-garden ev codon-garden; printf "%s\n" "${COMPREPLY[@]}"' _ \
    "$prefix/share/bash-completion/completions/codon-garden")
  echo "$offered" | grep -qx evolve || fail "completion of 'ev' offers '$offered'"
  # Values joined with "=", folders for search --out, and gene files, not commands, after --.
  mkdir -p "$scratch/complete/out.d"
  touch "$scratch/complete/A.DNA" "$scratch/complete/K.DAT" "$scratch/complete/s.png"
  # Completes the typed line as readline would hand it over: words split at blanks and at "=".
  complete_line() {
    (cd "$scratch/complete" && bash -c 'source /usr/share/bash-completion/bash_completion
      source "$1"
      COMP_LINE=$2; COMP_POINT=${#COMP_LINE}
      read -ra COMP_WORDS <<<"${COMP_LINE//=/ = }"
      [[ "$COMP_LINE" == *[\ =] ]] && COMP_WORDS+=("")
      COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
      _codon_garden codon-garden "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}"
      printf "%s\n" "${COMPREPLY[@]}" | sort | tr "\n" " "' _ \
      "$prefix/share/bash-completion/completions/codon-garden" "$1")
  }
  while IFS='|' read -r want typed; do
    got=$(complete_line "$typed")
    [ "$got" = "$want" ] || fail "completing '$typed' offers '$got', not '$want'"
  done <<'EOF'
K.DAT out.d |codon-garden render --sheet=
K.DAT out.d |codon-garden evolve A.DNA --record=
out.d s.png |codon-garden render A.DNA --output=
out.d |codon-garden search --out 
A.DNA out.d |codon-garden -- 
EOF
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

# The launcher gives the program a garden of its own, filled with the samples, and starts
# the gene a file manager opens from a copy in the garden.
launcher_checks "$prefix" "$XDG_DATA_HOME/codon-garden/garden"

# A garden kept by earlier versions in $XDG_DATA_HOME/codon-garden itself stays in use.
legacy_data=$scratch/legacy-data
mkdir -p "$legacy_data/codon-garden"
cp "$source/samples/ROBOT.DNA" "$legacy_data/codon-garden/NUKL.DNA"
XDG_DATA_HOME=$legacy_data "$prefix/libexec/codon-garden/codon-garden-desktop" --headless -n 1 \
  --text-dump - >"$scratch/out" 2>"$scratch/err" || fail "legacy garden run: $(cat "$scratch/err")"
[ ! -e "$legacy_data/codon-garden/garden" ] || fail "the launcher left the legacy garden for a new one"
mkdir -p "$scratch/robot"
cp "$source/samples/ROBOT.DNA" "$scratch/robot/NUKL.DNA"
(cd "$scratch/robot" && "$prefix/bin/codon-garden" --headless -n 1 --text-dump - >"$scratch/robot.out" 2>"$scratch/robot.err")
cmp -s "$scratch/out" "$scratch/robot.out" || fail "the legacy garden's NUKL.DNA (a ROBOT) was not started"

uninstall_checks "$prefix"

# PREFIX=$HOME/.local with no XDG_DATA_HOME: the samples lie in ~/.local/share/codon-garden/samples,
# beside the garden, which must still be made and filled.
export HOME=$scratch/local-home
unset XDG_DATA_HOME
mkdir -p "$HOME"
cmake --install "$build" --prefix "$HOME/.local" >"$scratch/install-local.log"
launcher_checks "$HOME/.local" "$HOME/.local/share/codon-garden/garden"
[ "$(ls "$HOME/.local/share/codon-garden/samples")" = "$(cd "$source/samples" && ls -- *.DNA)" ] ||
  fail "the ~/.local samples folder gained files: $(ls "$HOME/.local/share/codon-garden/samples")"
uninstall_checks "$HOME/.local"
# The user's garden outlives the program.
[ -f "$HOME/.local/share/codon-garden/garden/NUKL.DNA" ] || fail "uninstall took the user's garden"

if [ "$failures" -ne 0 ]; then
  echo "$failures check(s) failed" >&2
  exit 1
fi
echo "install checks passed"
