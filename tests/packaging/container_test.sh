#!/usr/bin/env bash
# The container image of Containerfile, built and run with rootful podman.
# The base image is made from Debian's packages (debootstrap, trimmed as
# Debian's slim image is), so that no registry is needed. Checks the image's
# size (under 300 MB), its user, `--version`, a conversion of samples/ with
# the settings from the environment and from a mounted file, and the batch
# command in it. Compiles the program inside the image, which takes many
# minutes: not part of tools/test.sh.
# Usage: tests/packaging/container_test.sh [--base-only]
#   (as root; DEBIAN_MIRROR chooses the mirror; --base-only makes the base
#   image alone, which needs the network but little CPU)
set -euo pipefail
cd "$(dirname "$0")/../.."
repo=$(pwd)

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

missing=()
for p in podman runc debootstrap ffmpeg; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if ((${#missing[@]})); then
  apt-get update -qq
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${missing[@]}" > /dev/null
fi

# Rootful podman on a plain file system, without systemd or a user session,
# and runc, which works where cgroups v1 and v2 are mounted side by side
# (crun refuses). Podman lowers its own process limit to 32768 and cannot
# raise the open-file limit: the containers get what it has.
podman=(podman --runtime=runc --storage-driver=vfs --cgroup-manager=cgroupfs --events-backend=file)
processes=$(ulimit -Hu)
if [ "$processes" = unlimited ] || ((processes > 32768)); then processes=32768; fi
limits=(--ulimit "nofile=$(ulimit -Hn):$(ulimit -Hn)" --ulimit "nproc=$processes:$processes")
base=localhost/reelcraft-base:bookworm
image=localhost/reelcraft:test
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

if ! "${podman[@]}" image exists "$base"; then
  root=$work/base
  mirror=${DEBIAN_MIRROR:-http://deb.debian.org/debian}
  debootstrap --variant=minbase bookworm "$root" "$mirror" > "$work/debootstrap.log" ||
    { tail -20 "$work/debootstrap.log"; fail "debootstrap"; }
  printf 'deb %s bookworm main\ndeb %s bookworm-updates main\ndeb %s-security bookworm-security main\n' \
    "$mirror" "$mirror" "$mirror" > "$root/etc/apt/sources.list"
  # What Debian's slim image leaves out, now and in every package to come.
  printf '%s\n' 'path-exclude=/usr/share/doc/*' 'path-include=/usr/share/doc/*/copyright' \
    'path-exclude=/usr/share/man/*' 'path-exclude=/usr/share/info/*' \
    'path-exclude=/usr/share/locale/*' 'path-include=/usr/share/locale/locale.alias' \
    > "$root/etc/dpkg/dpkg.cfg.d/slim"
  find "$root/usr/share/doc" -mindepth 2 ! -name copyright ! -type d -delete
  rm -rf "$root"/usr/share/{man,info}/* "$root"/var/lib/apt/lists/* "$root"/var/cache/apt/*.bin \
    "$root"/var/cache/apt/archives/*.deb
  find "$root/usr/share/locale" -mindepth 1 -maxdepth 1 ! -name locale.alias -exec rm -rf {} +
  tar -C "$root" -c . | "${podman[@]}" import - "$base" > /dev/null
  rm -rf "$root"
fi

[ "${1:-}" != --base-only ] || exit 0

"${podman[@]}" build "${limits[@]}" --network=host --build-arg BASE="$base" -t "$image" -f Containerfile . \
  > "$work/build.log" 2>&1 || { tail -40 "$work/build.log"; fail "podman build"; }
size=$("${podman[@]}" image inspect --format '{{.Size}}' "$image")
echo "image size: $((size / 1000000)) MB (base $(("$("${podman[@]}" image inspect --format '{{.Size}}' "$base")" / 1000000)) MB)"
((size < 300000000)) || fail "the image is over 300 MB"

run() { "${podman[@]}" run "${limits[@]}" --rm --network=none "$@"; }
[ "$(run --entrypoint id "$image" -u)" = 1000 ] || fail "the image does not run as its own user"
[ "$(run "$image" --version)" = "Reelcraft $(sed -n 's/^project(Reelcraft VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)" ] ||
  fail "reelcraft --version"

width() {
  ffprobe -v error -select_streams v:0 -show_entries stream=width -of csv=p=0 "$1"
}
mkdir -m 777 "$work/out"
# The default command, with the settings from the environment.
run -v "$repo/samples:/input:ro" -v "$work/out:/output" \
  -e REELCRAFT_SETTINGS="--size 160x120 --fps 10 --photo 1 --transition 0.5" "$image" ||
  fail "the conversion of samples/ in the container"
[ "$(width "$work/out/show.avi")" = 160 ] || fail "no 160-pixel video from the environment's settings"

# The settings from a mounted file.
mkdir "$work/config"
batch/reelcraft-batch settings --size 240x180 --fps 10 --photo 1 --transition 0.5 > "$work/config/Reelcraft.reg"
run -v "$repo/samples:/input:ro" -v "$work/out:/output" \
  -v "$work/config/Reelcraft.reg:/config/Quillbyte/Reelcraft.reg:ro" "$image" \
  /inputfolder=/input /outputfile=/output/mounted.avi || fail "the conversion with mounted settings"
[ "$(width "$work/out/mounted.avi")" = 240 ] || fail "no 240-pixel video from the mounted settings"

# Two shows through reelcraft-batch inside the image (no GNU parallel there:
# the per-show command, as the Kubernetes Job runs it).
mkdir -p "$work/shows/a" "$work/shows/b"
cp samples/dunes.jpg samples/tower.jpg "$work/shows/a"
cp samples/meadow.png samples/lakeside.jpg "$work/shows/b"
for index in 0 1; do
  run -v "$work/shows:/data/shows:ro" -v "$work/out:/data/videos" -e JOB_COMPLETION_INDEX=$index \
    -e REELCRAFT_SETTINGS="--size 160x120 --fps 10" "$image" reelcraft-batch index /data/videos /data/shows ||
    fail "reelcraft-batch index $index in the container"
done
if [ ! -s "$work/out/a.avi" ] || [ ! -s "$work/out/b.avi" ]; then fail "the indexed shows' videos are missing"; fi
"${podman[@]}" rmi "$image" > /dev/null
echo "container image built and checked"
