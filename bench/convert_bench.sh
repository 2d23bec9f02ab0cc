#!/usr/bin/env bash
# Conversion against the encoder alone: ten default slides (8.00 s, 4.0 s
# transition with an effect, 25 frames per second, 1,990 frames) of
# camera-like 12-megapixel JPEGs (bench/camera_photos.sh), converted with
# "mp42" at 800x600 and 1920x1080 with one thread and with the default (one
# per core), beside ffmpeg encoding the very frames of that video with the
# same encoder and quality (msmpeg4v2, fixed quantiser 3, a key frame every
# 250 frames, no B-frames, one thread) from a raw yuv420p file in the page
# cache. Those frames are the composed ones, written uncompressed ("dib ")
# by the program and converted by ffmpeg: frames decoded from the compressed
# video would have lost the grain that costs the encoder most. Wall time and
# CPU time (user plus system) of each, the best of three runs taken in turns
# (the machines we measure on drift in speed), and the peak memory of the
# conversion; then the peak memory of 10 against 200 slides at 1920x1080
# with the default threads.
# Usage: bench/convert_bench.sh [BUILD_DIR] [PHOTO_DIR]
# (the photos are made in PHOTO_DIR, or a temporary folder, when missing)
set -euo pipefail
cd "$(dirname "$0")/.."
. bench/ten_photos.sh "$@"

settings() {  # width height photo-seconds-hex transition-seconds-hex compressor
  mkdir -p "$work/config/Quillbyte"
  printf 'Windows Registry Editor Version 5.00\n\n[HKEY_CURRENT_USER\\Software\\Quillbyte\\Reelcraft\\Options]\n"ResX"=dword:%08x\n"ResY"=dword:%08x\n"TimePhoto"=hex:%s\n"TimeTrans"=hex:%s\n"RandomTrans"="0"\n"TransEffect"=dword:00000005\n"AVICodec"="%s"\n"FrameRate"=dword:00000019\n' \
    "$1" "$2" "$3" "$4" "${5:-mp42}" > "$work/config/Quillbyte/Reelcraft.reg"
}
eight=00,00,00,00,00,00,20,40
four=00,00,00,00,00,00,10,40

# Runs a command; prints "wall-seconds cpu-seconds peak-megabytes".
measure() {
  /usr/bin/time -f '%e %U %S %M' -o "$work/time" "$@" > /dev/null 2> "$work/stderr" || { cat "$work/stderr" >&2; exit 1; }
  awk '{ printf "%.2f %.2f %d\n", $1, $2 + $3, $4 / 1024 }' "$work/time"
}
convert() {  # threads folder
  REELCRAFT_THREADS=$1 XDG_CONFIG_HOME=$work/config measure "$reelcraft" /inputfolder="$2" \
    /outputfile="$work/out.avi"
}
default_threads=$(nproc)

# The best of three: prints the wall, CPU and peak figures of the fastest run.
best() {
  sort -n | head -1
}

printf '%-10s %6s %-8s %8s %8s %9s %9s %11s %10s\n' size frames threads "wall s" "cpu s" \
  "enc wall" "enc cpu" "wall ratio" "cpu ratio" | tee /dev/stderr > /dev/null
for size in 800x600 1920x1080; do
  w=${size%x*} h=${size#*x}
  # The composed frames, for the encoder alone.
  settings "$w" "$h" $eight $four "dib "
  convert 1 "$photos" > /dev/null
  frames=$(ffprobe -v error -select_streams v:0 -show_entries stream=nb_frames -of csv=p=0 "$work/out.avi")
  ffmpeg -v error -i "$work/out.avi" -pix_fmt yuv420p -f rawvideo -y "$work/frames.yuv"
  rm -f "$work/out.avi"
  cat "$work/frames.yuv" > /dev/null
  settings "$w" "$h" $eight $four
  for run in 1 2 3; do
    measure ffmpeg -v error -f rawvideo -pix_fmt yuv420p -s "$size" -r 25 -i "$work/frames.yuv" \
      -threads 1 -c:v msmpeg4v2 -q:v 3 -g 250 -bf 0 -f avi -y "$work/encoded.avi" >> "$work/enc"
    for threads in 1 "$default_threads"; do convert "$threads" "$photos" >> "$work/conv$threads"; done
  done
  rm -f "$work/frames.yuv"
  read -r enc_wall enc_cpu _ < <(best < "$work/enc")
  for threads in 1 "$default_threads"; do
    read -r wall cpu peak < <(best < "$work/conv$threads")
    printf '%-10s %6s %-8s %8s %8s %9s %9s %11.2f %10.2f   peak %d MB\n' "$size" "$frames" "$threads" \
      "$wall" "$cpu" "$enc_wall" "$enc_cpu" "$(echo "$wall / $enc_wall" | bc -l)" \
      "$(echo "$cpu / $enc_cpu" | bc -l)" "$peak"
  done
  rm -f "$work/enc" "$work"/conv*
done

echo
# Slides of 3 s: ten of them already make three key-frame segments, so that
# every thread works in both shows.
echo "peak memory by number of slides (1920x1080, 3.00 s slides, 1.0 s transitions, $default_threads threads)"
settings 1920 1080 00,00,00,00,00,00,08,40 00,00,00,00,00,00,f0,3f
for count in 10 200; do
  rm -rf "$work/many" && mkdir "$work/many"
  for i in $(seq 0 $((count - 1))); do
    ln -s "$(cd "$photos" && pwd)/photo$(printf %03d $((i % 10))).jpg" "$work/many/p$(printf %03d "$i").jpg"
  done
  read -r wall cpu peak < <(convert "$default_threads" "$work/many")
  printf '%4d slides: %6.1f s wall, %6.1f cpu s, peak %d MB\n' "$count" "$wall" "$cpu" "$peak"
done
