#!/usr/bin/env bash
# Builds the Debian packages with CPack into a scratch folder and checks them with dpkg-deb: their
# names and version, the libraries each depends on (the program on the picture libraries only,
# the window module on SDL, beside a program of its own version that recommends it), and that
# codon-garden holds the program, the man page,
# the desktop entry, the icons, the gene-file type, the software-centre listing, the completion,
# the samples and the licences under /usr. Then Debian's and the desktop's own tools: lintian
# --pedantic on both (no error or warning), hardening-check, desktop-file-validate, appstreamcli validate
# and compose.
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
window_packages=("$scratch"/codon-garden-window_*.deb)
[ -f "${window_packages[0]}" ] || { echo "FAIL: no window package made" >&2; ls "$scratch" >&2; exit 1; }
window_deb=${window_packages[0]}

dpkg-deb -c "$deb" | awk '{print $6}' | sed 's|^\./|/|' >"$scratch/contents"
for file in /usr/bin/codon-garden /usr/share/man/man1/codon-garden.1.gz \
    /usr/share/applications/codon-garden.desktop /usr/share/icons/hicolor/48x48/apps/codon-garden.png \
    /usr/share/icons/hicolor/256x256/apps/codon-garden.png /usr/share/mime/packages/codon-garden.xml \
    /usr/share/metainfo/io.github.codongarden.CodonGarden.metainfo.xml \
    /usr/share/doc/codon-garden/copyright /usr/share/doc/codon-garden/changelog.gz \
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
for library in libpng libgif libwebp libc6 libstdc++; do
  echo "$depends" | grep -q "$library" || fail "Depends lacks $library: $depends"
done
# A node without a display takes the batch tools without SDL, X or sound.
if echo "$depends" | grep -E 'sdl|x11|libx|pulse|asound|wayland|imgui'; then
  fail "codon-garden depends on window libraries: $depends"
fi
version=$(dpkg-deb -f "$deb" Version)
[ "$(dpkg-deb -f "$deb" Recommends)" = "codon-garden-window (= $version)" ] ||
  fail "codon-garden recommends '$(dpkg-deb -f "$deb" Recommends)'"
[ "$(dpkg-deb -f "$window_deb" Package)" = codon-garden-window ] || fail "window package $(dpkg-deb -f "$window_deb" Package)"
[ "$(dpkg-deb -f "$window_deb" Version)" = "$version" ] || fail "the window package's version differs"
window_depends=$(dpkg-deb -f "$window_deb" Depends)
for library in "codon-garden (= $version)" libsdl2; do
  [[ "$window_depends" == *"$library"* ]] || fail "codon-garden-window's Depends lacks $library: $window_depends"
done
# The module is in the window package, where the program looks for it, and only there.
dpkg-deb -c "$window_deb" | awk '{print $6}' | sed 's|^\./|/|' >"$scratch/window-contents"
grep -qE '^/usr/lib/.*codon-garden/modules/codon-garden-window\.so$' "$scratch/window-contents" ||
  fail "the window package lacks the module: $(cat "$scratch/window-contents")"
if grep 'codon-garden-window\.so' "$scratch/contents"; then fail "codon-garden holds the window module"; fi
for file in /usr/share/doc/codon-garden-window/copyright /usr/share/doc/codon-garden-window/changelog.gz; do
  grep -qx -- "$file" "$scratch/window-contents" || fail "the window package lacks $file"
done
if grep -vE '^/usr(/|$)|^/$' "$scratch/window-contents"; then fail "window files outside /usr"; fi
# The desktop entry in the package starts the packaged launcher.
dpkg-deb -x "$deb" "$scratch/root"
grep -qx 'Exec=/usr/libexec/codon-garden/codon-garden-desktop %f' \
  "$scratch/root/usr/share/applications/codon-garden.desktop" || fail "desktop Exec is not under /usr"
"$scratch/root/usr/bin/codon-garden" --version | head -1 | grep -qx "codon-garden $(dpkg-deb -f "$deb" Version)" ||
  fail "the packaged program's version differs from the package's"

# The shared databases are the system's to build, by dpkg's triggers, not the package's.
if grep -E '/mime/mime.cache|/mimeinfo.cache$' "$scratch/contents"; then fail "the package holds a database"; fi

[ "$(dpkg-deb -f "$deb" Section)" = science ] || fail "section $(dpkg-deb -f "$deb" Section)"
maintainer=$(dpkg-deb -f "$deb" Maintainer)
[[ "$maintainer" =~ ^[^\<]+\ \<[^@\>]+@[a-z0-9.-]+\.[a-z]+\>$ ]] || fail "maintainer '$maintainer'"
zcat "$scratch/root/usr/share/doc/codon-garden/changelog.gz" | tail -1 | grep -qF -- " -- $maintainer  " ||
  fail "the changelog's last entry is not signed by the package's maintainer"

# lintian: no error and no warning, pedantic tags included; information tags are shown.
if command -v lintian >/dev/null; then
  lintian --pedantic --info --tag-display-limit 0 "$deb" "$window_deb" >"$scratch/lintian.txt" 2>&1 || true
  grep -v 'running with root privileges' "$scratch/lintian.txt" >&2 || true
  if grep -E '^[EWX]: |^P: ' "$scratch/lintian.txt" >/dev/null; then fail "lintian found problems"; fi
else
  fail "lintian is not installed (scripts/install-deps)"
fi
# The program is built with Debian's hardening. Control-flow protection is not asked for: our
# objects have it, but Debian's libimgui.a is built without it, so the linked program cannot.
if command -v hardening-check >/dev/null; then
  hardening-check --nocfprotection "$scratch/root/usr/bin/codon-garden" >"$scratch/hardening.txt" ||
    fail "hardening-check: $(cat "$scratch/hardening.txt")"
else
  fail "hardening-check is not installed (devscripts)"
fi
desktop-file-validate "$scratch/root/usr/share/applications/codon-garden.desktop" ||
  fail "desktop-file-validate refused the entry"
metainfo=$scratch/root/usr/share/metainfo/io.github.codongarden.CodonGarden.metainfo.xml
appstreamcli validate --pedantic --no-net --explain "$metainfo" >"$scratch/appstream.txt" 2>&1 ||
  fail "appstreamcli validate: $(cat "$scratch/appstream.txt")"
# The listing a software centre reads: composed from the package's files, with the program in it.
(cd "$scratch" && appstreamcli compose --no-net --origin codon-garden --result-root="$scratch/catalog" \
  "$scratch/root" >"$scratch/compose.txt" 2>&1) || fail "appstreamcli compose: $(cat "$scratch/compose.txt")"
catalog=$(find "$scratch/catalog" -name 'codon-garden.xml.gz' | head -1)
if [ -z "$catalog" ]; then
  fail "appstreamcli compose made no catalog: $(cat "$scratch/compose.txt")"
else
  zcat "$catalog" | grep -q '<id>io.github.codongarden.CodonGarden</id>' || fail "the catalog lacks the program"
  zcat "$catalog" | grep -q '<icon type="cached"' || fail "the catalog found no icon for the program"
fi
# The gene-file type is valid shared-mime-info XML: a database built from it alone knows *.DNA.
mkdir -p "$scratch/mime/packages"
cp "$scratch/root/usr/share/mime/packages/codon-garden.xml" "$scratch/mime/packages/"
update-mime-database "$scratch/mime" 2>/dev/null || fail "update-mime-database refused the gene-file type"
grep -q 'application/x-codon-garden-gene:\*\.DNA' "$scratch/mime/globs2" || fail "no *.DNA in the MIME database"

if [ "$failures" -ne 0 ]; then
  echo "$failures check(s) failed" >&2
  exit 1
fi
echo "package checks passed: $(basename "$deb")"
