#!/usr/bin/env bash
# Camera-like photos for the benchmarks: 12-megapixel (4000x3000) JPEGs at
# quality 90, 3 to 5 MB each, painted from the sample landscapes with a hue
# of their own and sensor-like grain, so that they decode and encode as real
# photos do (smooth test patterns flatter every figure).
# Usage: bench/camera_photos.sh COUNT OUTDIR   (writes OUTDIR/photo000.jpg ...)
set -euo pipefail
cd "$(dirname "$0")/.."
count=${1:?usage: bench/camera_photos.sh COUNT OUTDIR}
outdir=${2:?usage: bench/camera_photos.sh COUNT OUTDIR}
mkdir -p "$outdir"
bases=(samples/lakeside.jpg samples/dunes.jpg samples/harbour.png samples/meadow.png samples/tower.jpg)
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
for ((i = 0; i < count; i++)); do
  out=$(printf '%s/photo%03d.jpg' "$outdir" "$i")
  [ -s "$out" ] && continue
  base=${bases[i % ${#bases[@]}]}
  ffmpeg -v error -y -i "$base" -frames:v 1 -vf \
    "scale=4000:3000:flags=bicubic,hue=h=$(((i * 37) % 360)),noise=c0s=14:c1s=6:c2s=6:allf=t:all_seed=$((i + 1))" \
    "$scratch/photo.ppm"
  convert "$scratch/photo.ppm" -quality 90 -sampling-factor 2x2 "$out"
done
