#!/usr/bin/env bash
# The main job on the bundled sample photos.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/setup.sh build
mkdir -p out
build/src/tools/reelcraft-fx sheet 50 samples/lakeside.jpg samples/harbour.png out/gallery.png
echo "Effect gallery at progress 50: $(pwd)/out/gallery.png"
