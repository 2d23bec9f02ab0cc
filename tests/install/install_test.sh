#!/usr/bin/env bash
# Installs the build into a scratch prefix and checks what a desktop and the
# program's Help need: the programs, the manual with a picture of every
# effect and no broken link inside it, the manual pages, the desktop entry,
# the icon in every size and the AppStream metadata.
# Usage: install_test.sh BUILD_DIR
set -euo pipefail
build=${1:?usage: install_test.sh BUILD_DIR}
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
cmake --install "$build" --prefix "$prefix" >/dev/null

fail() { echo "$*" >&2; exit 1; }
for file in bin/reelcraft bin/reelcraft-fx bin/reelcraft-batch share/reelcraft/manual/index.html \
    share/reelcraft/manual/manual.css share/applications/reelcraft.desktop \
    share/icons/hicolor/scalable/apps/reelcraft.svg \
    share/icons/hicolor/{16x16,22x22,24x24,32x32,48x48,64x64,128x128,256x256}/apps/reelcraft.png \
    share/metainfo/com.quillbyte.reelcraft.metainfo.xml \
    share/man/man1/{reelcraft,reelcraft-fx,reelcraft-batch}.1.gz; do
  [ -s "$prefix/$file" ] || fail "not installed: $file"
done
for program in reelcraft reelcraft-fx reelcraft-batch; do
  [ -x "$prefix/bin/$program" ] || fail "$program not executable"
done
[ -s "$build/share/reelcraft/manual/index.html" ] || fail "no manual in the build tree"

manual=$prefix/share/reelcraft/manual
effects=$("$prefix/bin/reelcraft-fx" list | wc -l)
[ "$(grep -o '<figure>' "$manual/index.html" | wc -l)" -eq "$effects" ] || fail "not one figure per effect"
grep -o 'src="[^"]*"' "$manual/index.html" | cut -d'"' -f2 | while read -r picture; do
  [ -s "$manual/$picture" ] || fail "missing picture $picture"
done
grep -o 'href="#[^"]*"' "$manual/index.html" | cut -d'#' -f2 | tr -d '"' | sort -u | while read -r anchor; do
  grep -q "id=\"$anchor\"" "$manual/index.html" || fail "broken link #$anchor"
done
if grep -q '@[A-Z_]*@' "$manual/index.html"; then fail "unfilled placeholder in the manual"; fi

if command -v desktop-file-validate >/dev/null; then
  desktop-file-validate "$prefix/share/applications/reelcraft.desktop"
fi
grep -qx 'Exec=reelcraft %f' "$prefix/share/applications/reelcraft.desktop" || fail "desktop entry runs something else"
grep -qx 'MimeType=application/x-reelcraft-show;' "$prefix/share/applications/reelcraft.desktop" ||
  fail "desktop entry does not open show files"
grep -q '<glob pattern="\*.reelshow"/>' "$prefix/share/mime/packages/reelcraft-show.xml" ||
  fail "the show file type is not installed"
grep -qx 'Icon=reelcraft' "$prefix/share/applications/reelcraft.desktop" || fail "desktop entry names another icon"
grep -q '<launchable type="desktop-id">reelcraft.desktop</launchable>' \
  "$prefix/share/metainfo/com.quillbyte.reelcraft.metainfo.xml" || fail "the metadata names another desktop entry"
echo "installed and complete"
