#!/usr/bin/env bash
# Installs the Debian packages the build needs (when any is missing), then
# configures and builds. Usage: tools/setup.sh BUILD_DIR [cmake options...]
# BUILD_TARGET names one target to build instead of all.
set -euo pipefail
cd "$(dirname "$0")/.."

packages=(g++ cmake ninja-build pkg-config clang-format libgtest-dev libbenchmark-dev
          qt6-base-dev qt6-image-formats-plugins libqt6svg6 libgl-dev fonts-dejavu-core
          fonts-droid-fallback
          libavformat-dev libavcodec-dev libavutil-dev libswscale-dev libswresample-dev libraw-dev
          libx264-dev
          librsvg2-bin ffmpeg xvfb xauth xdotool imagemagick parallel python3-yaml
          gstreamer1.0-tools gstreamer1.0-libav gstreamer1.0-plugins-good gstreamer1.0-plugins-bad
          qt6-multimedia-dev)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if ((${#missing[@]})); then
  echo "Installing ${missing[*]}" >&2
  apt-get update -qq
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${missing[@]}" >/dev/null
fi

build_dir=$1
shift
cmake -S . -B "$build_dir" -G Ninja "$@" >/dev/null
cmake --build "$build_dir" -j"$(nproc)" --target "${BUILD_TARGET:-all}"
