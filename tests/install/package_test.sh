#!/usr/bin/env bash
# Builds the Debian package with CPack into a scratch folder and checks it with dpkg-deb: its
# name and version, the libraries it depends on, and that it holds the program, the man page,
# the desktop entry, the icon, the completion, the samples and the licences under /usr.
set -euo pipefail
build=$1
cpack=$2
scratch=$(mktemp -d "${TMPDIR:-/tmp}/codon-package-XXXXXX")
trap 'rm -rf "$scratch"' EXIT
export HOME=$scratch/home XDG_STATE_HOME=$scratch/state
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

"$cpack" -G DEB --config "$build/CPackConfig.cmake" -B "$scratch" >"$scratch/cpack.log" 2>&1 || {
  cat "$scratch/cpack.log" >&2
  exit 1
}
packages=("$scratch"/codon-garden_*.deb)
[ -f "${packages[0]}" ] || { echo "FAIL: no package made" >&2; ls "$scratch" >&2; exit 1; }
deb=${packages[0]}

dpkg-deb -c "$deb" | awk '{print $6}' | sed 's|^\./|/|' >"$scratch/contents"
for file in /usr/bin/codon-garden /usr/share/man/man1/codon-garden.1.gz \
    /usr/share/applications/codon-garden.desktop /usr/share/pixmaps/codon-garden.png \
    /usr/share/bash-completion/completions/codon-garden \
    /usr/libexec/codon-garden/codon-garden-desktop \
    /usr/share/codon-garden/samples/NUKL.DNA /usr/share/codon-garden/samples/TOTEM.DNA \
    /usr/share/doc/codon-garden/README.md /usr/share/doc/codon-garden/LICENSE \
    /usr/share/doc/codon-garden/UNIFONT-NOTICE; do
  grep -qx -- "$file" "$scratch/contents" || fail "the package lacks $file"
done
# Nothing of the build itself: no tests, benchmarks, tools or libraries.
if grep -E 'tests_|codon_bench|make_font|\.a$|/include/' "$scratch/contents"; then
  fail "the package holds build files"
fi
# Everything lives under /usr, as a Debian package's files do.
if grep -vE '^/usr(/|$)|^/$' "$scratch/contents"; then fail "files outside /usr"; fi

[ "$(dpkg-deb -f "$deb" Package)" = codon-garden ] || fail "package name $(dpkg-deb -f "$deb" Package)"
[ -n "$(dpkg-deb -f "$deb" Version)" ] || fail "no version"
depends=$(dpkg-deb -f "$deb" Depends)
for library in libsdl2 libpng libc6 libstdc++; do
  echo "$depends" | grep -q "$library" || fail "Depends lacks $library: $depends"
done
# The desktop entry in the package starts the packaged launcher.
dpkg-deb -x "$deb" "$scratch/root"
grep -qx 'Exec=/usr/libexec/codon-garden/codon-garden-desktop' \
  "$scratch/root/usr/share/applications/codon-garden.desktop" || fail "desktop Exec is not under /usr"
"$scratch/root/usr/bin/codon-garden" --version | head -1 | grep -qx "codon-garden $(dpkg-deb -f "$deb" Version)" ||
  fail "the packaged program's version differs from the package's"

if [ "$failures" -ne 0 ]; then
  echo "$failures check(s) failed" >&2
  exit 1
fi
echo "package checks passed: $(basename "$deb")"
