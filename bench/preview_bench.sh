#!/usr/bin/env bash
# The preview in real time on a real X server (Xvfb): 20 slides of
# 12-megapixel camera photos at 1920x1080, each 2.00 s with a 1.0 s
# transition (a frame every 40 ms: 25 frames a second). Prints the frames
# shown and how late they were, and the longest pause of the GUI thread.
# PREVIEW_MOTION=1 gives every slide a zoom.
# Usage: bench/preview_bench.sh [BUILD_DIR] [PHOTO_DIR]
#   PHOTO_DIR keeps the photos between runs (made when missing).
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
photos=${2:-$(mktemp -d)}
[ -n "${2:-}" ] || trap 'rm -rf "$photos"' EXIT
bash bench/camera_photos.sh 20 "$photos"

display=:${PREVIEW_BENCH_DISPLAY:-96}
Xvfb "$display" -screen 0 1920x1200x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
trap 'kill $xvfb 2>/dev/null || true; [ -n "${2:-}" ] || rm -rf "$photos"' EXIT
for _ in $(seq 50); do DISPLAY=$display xdotool getmouselocation >/dev/null 2>&1 && break; sleep 0.1; done

DISPLAY=$display QT_QPA_PLATFORM=xcb PREVIEW_SIZE=1920x1080 \
  "$build/bench/preview_bench" "$photos"/photo0*.jpg
