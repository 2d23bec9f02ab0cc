#!/usr/bin/env bash
# The Debian package, made with cpack from a build and installed into this
# machine with apt-get: lintian finds no error in it, its desktop entry and
# AppStream metadata validate, the installed program converts samples/ and
# finds its manual, and a purge leaves none of its files behind. Installs
# into the system, so it runs as root and refuses to replace a reelcraft
# package installed already; tools/test.sh runs it.
# Usage: tests/packaging/package_test.sh BUILD_DIR
set -euo pipefail
build=$(cd "${1:?usage: package_test.sh BUILD_DIR}" && pwd)
cd "$(dirname "$0")/../.."
repo=$(pwd)

fail() {
  echo "FAIL: $*" >&2
  exit 1
}
((EUID == 0)) || fail "installs a package: run as root"
if dpkg-query -W -f='${Status}' reelcraft 2>/dev/null | grep -q 'ok installed'; then
  fail "a reelcraft package is installed already; the test would replace it"
fi
missing=()
for p in dpkg-dev file lintian appstream desktop-file-utils ffmpeg; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if ((${#missing[@]})); then
  apt-get update -qq
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${missing[@]}" > /dev/null
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
deb=$build/reelcraft_${version}_$(dpkg --print-architecture).deb
rm -f "$deb"
(cd "$build" && cpack -G DEB > "$work/cpack.log") || { cat "$work/cpack.log"; fail "cpack"; }
[ -s "$deb" ] || fail "cpack made no $deb"
echo "package: $deb ($(stat -c %s "$deb") bytes)"

# What it holds and what it needs.
dpkg-deb -c "$deb" | awk '{print $NF}' | sed 's|^\./|/|' > "$work/contents"
for file in /usr/bin/reelcraft /usr/bin/reelcraft-fx /usr/bin/reelcraft-batch \
    /usr/share/reelcraft/manual/index.html /usr/share/applications/reelcraft.desktop \
    /usr/share/metainfo/com.quillbyte.reelcraft.metainfo.xml \
    /usr/share/icons/hicolor/scalable/apps/reelcraft.svg \
    /usr/share/doc/reelcraft/copyright /usr/share/doc/reelcraft/changelog.gz \
    /usr/share/man/man1/{reelcraft,reelcraft-fx,reelcraft-batch}.1.gz \
    /usr/share/icons/hicolor/{16x16,22x22,24x24,32x32,48x48,64x64,128x128,256x256}/apps/reelcraft.png; do
  grep -qx "$file" "$work/contents" || fail "the package lacks $file"
done
depends=$(dpkg-deb -f "$deb" Depends)
for library in libqt6core6 libavcodec59 libraw20 qt6-image-formats-plugins; do
  [[ $depends == *"$library"* ]] || fail "Depends lacks $library: $depends"
done

lintian --fail-on error --tag-display-limit 0 "$deb" | tee "$work/lintian" ||
  fail "lintian found errors"
dpkg-deb -x "$deb" "$work/root"
appstreamcli validate --no-net "$work/root/usr/share/metainfo/com.quillbyte.reelcraft.metainfo.xml" ||
  fail "appstreamcli validate"
desktop-file-validate "$work/root/usr/share/applications/reelcraft.desktop" || fail "desktop-file-validate"
for size in 16 22 24 32 48 64 128 256; do
  geometry=$(file -b "$work/root/usr/share/icons/hicolor/${size}x$size/apps/reelcraft.png")
  [[ $geometry == "PNG image data, $size x $size,"* ]] || fail "the ${size}x$size icon is $geometry"
done

# Installed into the machine.
DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "$deb" > "$work/apt.log" 2>&1 ||
  { cat "$work/apt.log"; fail "apt-get install"; }
dpkg -L reelcraft > "$work/installed"
status=0
(
  [ "$(command -v reelcraft)" = /usr/bin/reelcraft ] || fail "reelcraft is not /usr/bin/reelcraft"
  [ "$(reelcraft --version)" = "Reelcraft $version" ] || fail "reelcraft --version: $(reelcraft --version)"
  [ "$(reelcraft-fx list | wc -l)" -eq 172 ] || fail "reelcraft-fx list"
  # The manual, where the program looks for it: beside its own folder.
  manual=$(dirname "$(readlink -f /usr/bin/reelcraft)")/../share/reelcraft/manual/index.html
  grep -q '<figure>' "$manual" || fail "no manual at $manual"
  # An unattended conversion of samples/, with settings of its own.
  mkdir -p "$work/config/Quillbyte"
  reelcraft-batch settings --size 320x240 --fps 10 --photo 2 --transition 1 --effect 5 \
    > "$work/config/Quillbyte/Reelcraft.reg"
  env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM XDG_CONFIG_HOME="$work/config" \
    reelcraft /inputfolder="$repo/samples" /outputfile="$work/samples.avi" > /dev/null ||
    fail "the conversion"
  frames=$(ffprobe -v error -count_frames -select_streams v:0 \
    -show_entries stream=width,nb_read_frames -of csv=p=0 "$work/samples.avi")
  # Five slides of 2 s at 10 frames a second, 19 frames each (as the
  # default 8 s at 25 make 199) with a transition effect (effect 0, which a
  # random draw can give, takes one more).
  [ "$frames" = 320,95 ] || fail "the video is not 320 wide with 95 frames: $frames"
  echo "installed package: --version, conversion, manual"
) || status=$?

DEBIAN_FRONTEND=noninteractive apt-get purge -y -qq reelcraft > "$work/apt.log" 2>&1 ||
  { cat "$work/apt.log"; fail "apt-get purge"; }
((status == 0)) || exit "$status"
# Nothing of the package stays: every file it listed is gone, and every
# folder that only it used.
left=()
while read -r path; do
  [ -e "$path" ] || continue
  # A folder another package has too stays.
  [ -d "$path" ] && dpkg -S "$path" > /dev/null 2>&1 && continue
  left+=("$path")
done < "$work/installed"
((${#left[@]} == 0)) || fail "left behind after the purge: ${left[*]}"
echo "package installed, checked and purged"
