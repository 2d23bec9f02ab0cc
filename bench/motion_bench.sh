#!/usr/bin/env bash
# Pan and zoom against still photos: ten default slides (8.00 s, 4.0 s
# transition with an effect, 25 frames per second, 1,990 frames) of
# camera-like 12-megapixel JPEGs (bench/camera_photos.sh) at 1920x1080 with
# "mp42", converted without motion and with /motion=zoomin (every frame of
# every slide then resampled from the photo), beside ffmpeg encoding the
# very frames of the moving video with the same encoder and settings from a
# raw yuv420p file in the page cache (see convert_bench.sh). Wall and CPU
# time of each, the best of three runs taken in turns. "motion/still" is the
# moving show's time as a multiple of the still one's; "extra/encode" is
# the CPU the motion adds, as a multiple of the encoder's CPU for the same
# frames: at most 1 when a moving frame costs no more than encoding it.
# Usage: bench/motion_bench.sh [BUILD_DIR] [PHOTO_DIR]
set -euo pipefail
cd "$(dirname "$0")/.."
. bench/ten_photos.sh "$@"

settings() {  # compressor
  mkdir -p "$work/config/Quillbyte"
  printf 'Windows Registry Editor Version 5.00\n\n[HKEY_CURRENT_USER\\Software\\Quillbyte\\Reelcraft\\Options]\n"ResX"=dword:00000780\n"ResY"=dword:00000438\n"RandomTrans"="0"\n"TransEffect"=dword:00000005\n"AVICodec"="%s"\n' \
    "$1" > "$work/config/Quillbyte/Reelcraft.reg"
}
# Runs a command; prints "wall-seconds cpu-seconds".
measure() {
  /usr/bin/time -f '%e %U %S' -o "$work/time" "$@" > /dev/null 2> "$work/stderr" || { cat "$work/stderr" >&2; exit 1; }
  awk '{ printf "%.2f %.2f\n", $1, $2 + $3 }' "$work/time"
}
convert() {  # extra arguments
  XDG_CONFIG_HOME=$work/config measure "$reelcraft" /inputfolder="$photos" \
    /outputfile="$work/out.avi" "$@"
}

# The moving show's composed frames, for the encoder alone.
settings "dib "
convert /motion=zoomin > /dev/null
frames=$(ffprobe -v error -select_streams v:0 -show_entries stream=nb_frames -of csv=p=0 "$work/out.avi")
ffmpeg -v error -i "$work/out.avi" -pix_fmt yuv420p -f rawvideo -y "$work/frames.yuv"
rm -f "$work/out.avi"
cat "$work/frames.yuv" > /dev/null
settings mp42
for run in 1 2 3; do
  convert >> "$work/still"
  convert /motion=zoomin >> "$work/moving"
  measure ffmpeg -v error -f rawvideo -pix_fmt yuv420p -s 1920x1080 -r 25 -i "$work/frames.yuv" \
    -threads 1 -c:v msmpeg4v2 -q:v 3 -g 250 -bf 0 -f avi -y "$work/encoded.avi" >> "$work/enc"
done
read -r still_wall still_cpu < <(sort -n "$work/still" | head -1)
read -r moving_wall moving_cpu < <(sort -n "$work/moving" | head -1)
read -r enc_wall enc_cpu < <(sort -n "$work/enc" | head -1)
printf '%6s %10s %10s %11s %11s %10s %13s %13s\n' frames "still wall" "still cpu" "moving wall" \
  "moving cpu" "enc cpu" "motion/still" "extra/encode"
printf '%6s %10s %10s %11s %11s %10s %13.2f %13.2f\n' "$frames" "$still_wall" "$still_cpu" \
  "$moving_wall" "$moving_cpu" "$enc_cpu" "$(echo "$moving_wall / $still_wall" | bc -l)" \
  "$(echo "($moving_cpu - $still_cpu) / $enc_cpu" | bc -l)"
