#!/usr/bin/env bash
# Makes the two small pictures from which the build draws each effect's
# picture for the manual: the outgoing and the incoming photo, 120x90 crops
# of two sample photos. Run once after the samples change; the results are
# kept in the repository. Needs ImageMagick.
set -euo pipefail
cd "$(dirname "$0")/../.."
for pair in lakeside:outgoing dunes:incoming; do
  convert "samples/${pair%%:*}.jpg" -resize 120x90^ -gravity center -extent 120x90 \
    -strip "docs/manual/pictures/${pair##*:}.png"
done
