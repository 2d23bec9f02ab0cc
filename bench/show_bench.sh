#!/usr/bin/env bash
# A show of ROWS slides in the main window (2000 by default), over COUNT
# camera-like 12-megapixel JPEGs taken in turn: save, open, the thumbnails'
# time and the GUI thread's longest pause, undo of Clear, thumbnail memory.
# Usage: bench/show_bench.sh BUILD_DIR [ROWS [COUNT]]   (photos kept in out/bench-photos)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:?usage: bench/show_bench.sh BUILD_DIR [ROWS [COUNT]]}
rows=${2:-2000}
count=${3:-50}
photos=out/bench-photos
bash bench/camera_photos.sh "$count" "$photos"
QT_QPA_PLATFORM=offscreen "$build/bench/show_bench" "$photos" "$rows"
