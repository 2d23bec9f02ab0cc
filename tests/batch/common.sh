# shellcheck shell=bash
# What the batch tests share: sourced with $build set. Puts the build's
# reelcraft and batch/reelcraft-batch first on PATH, with settings of their
# own for small, quick videos (64x48, 10 frames a second, 1 s slides, each
# with effect 5: a random draw could give effect 0, which takes a frame
# more), in a scratch folder $work removed at the end.
repo=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)

fail() {
  echo "FAIL: $*" >&2
  exit 1
}
command -v parallel > /dev/null || fail "GNU parallel is not installed (tools/setup.sh installs it)"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/bin" "$work/config/Quillbyte"
ln -s "$build/src/reelcraft" "$work/bin/reelcraft"
export PATH=$work/bin:$repo/batch:$PATH
export XDG_CONFIG_HOME=$work/config
unset DISPLAY WAYLAND_DISPLAY
reelcraft-batch settings --size 64x48 --fps 10 --photo 1 --transition 0.5 --effect 5 \
  > "$work/config/Quillbyte/Reelcraft.reg"

# COUNT shows of three small photos each: PARENT/show01 ...
make_shows() {  # parent count
  local i j
  for i in $(seq -w 1 "$2"); do
    mkdir -p "$1/show$i"
    for j in 1 2 3; do
      convert -size 80x60 "xc:rgb($((10#$i * 12)),$((j * 80)),120)" "$1/show$i/photo$j.png"
    done
  done
}
