#!/usr/bin/env bash
# A frame of a video with motion and captions, converted with no window:
#   motion-caption.png  the first sample photo zooming in, captioned with its
#                       file name, half way through its still part
# Usage: tools/shots/motion_caption.sh OUTDIR
set -euo pipefail
repo=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
build=${REELCRAFT_BUILD:-$repo/build}
outdir=${1:?usage: tools/shots/motion_caption.sh OUTDIR}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/config/Quillbyte" "$work/photos"
cp "$repo/samples/lakeside.jpg" "$repo/samples/dunes.jpg" "$work/photos/"
# 1280x720, uncompressed, four-second slides with one-second transitions.
cat >"$work/config/Quillbyte/Reelcraft.reg" <<'REG'
Windows Registry Editor Version 5.00

[HKEY_CURRENT_USER\Software\Quillbyte\Reelcraft\Options]
"TimePhoto"=hex:00,00,00,00,00,00,10,40
"TimeTrans"=hex:00,00,00,00,00,00,f0,3f
"RandomTrans"="0"
"TransEffect"=dword:00000005
"ResX"=dword:00000500
"ResY"=dword:000002d0
"AVICodec"="dib "
REG
XDG_CONFIG_HOME=$work/config "$build/src/reelcraft" /inputfolder="$work/photos" \
  /outputfile="$work/show.avi" /motion=zoomin /captions=filename 2>/dev/null
# The first photo's still part is frames 0 to 74.
ffmpeg -v error -y -i "$work/show.avi" -vf 'select=eq(n\,40)' -frames:v 1 "$outdir/motion-caption.png"
