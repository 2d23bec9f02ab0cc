#!/usr/bin/env bash
# Pictures of the real program's windows on a real X server (Xvfb):
# every script in tools/shots/ (but common.sh) saves its own into OUTDIR.
# Usage: tools/screenshots.sh OUTDIR   (after tools/setup.sh build)
set -euo pipefail
cd "$(dirname "$0")/.."
outdir=$(mkdir -p "${1:?usage: tools/screenshots.sh OUTDIR}" && cd "$1" && pwd)
for script in tools/shots/*.sh; do
  [ "$(basename "$script")" = common.sh ] && continue
  bash "$script" "$outdir"
done
