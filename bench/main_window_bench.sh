#!/usr/bin/env bash
# The main window with camera-like photos: adding COUNT 12-megapixel JPEGs
# with thumbnails (against the same decodes spread over every core), and the
# GUI thread's longest pause while adding and while converting at 1920x1080.
# Usage: bench/main_window_bench.sh BUILD_DIR [COUNT]   (photos kept in out/bench-photos)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:?usage: bench/main_window_bench.sh BUILD_DIR [COUNT]}
count=${2:-200}
photos=out/bench-photos
bash bench/camera_photos.sh "$count" "$photos"
QT_QPA_PLATFORM=offscreen "$build/bench/main_window_bench" "$photos" "$count"
