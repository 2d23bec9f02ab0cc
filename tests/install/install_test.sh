#!/usr/bin/env bash
# Installs the build into a scratch prefix and checks what a desktop and the
# program's Help need: both programs, the manual with a picture of every
# effect and no broken link inside it, the desktop entry and the icon.
# Usage: install_test.sh BUILD_DIR
set -euo pipefail
build=${1:?usage: install_test.sh BUILD_DIR}
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
cmake --install "$build" --prefix "$prefix" >/dev/null

fail() { echo "$*" >&2; exit 1; }
for file in bin/reelcraft bin/reelcraft-fx share/reelcraft/manual/index.html \
    share/reelcraft/manual/manual.css share/applications/reelcraft.desktop \
    share/icons/hicolor/scalable/apps/reelcraft.svg; do
  [ -s "$prefix/$file" ] || fail "not installed: $file"
done
[ -x "$prefix/bin/reelcraft" ] && [ -x "$prefix/bin/reelcraft-fx" ] || fail "programs not executable"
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
grep -qx 'Exec=reelcraft' "$prefix/share/applications/reelcraft.desktop" || fail "desktop entry runs something else"
grep -qx 'Icon=reelcraft' "$prefix/share/applications/reelcraft.desktop" || fail "desktop entry names another icon"
echo "installed and complete"
