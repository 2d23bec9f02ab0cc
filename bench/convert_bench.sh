#!/usr/bin/env bash
# Conversion against the encoder alone: ten default slides (8.00 s, 4.0 s
# transition with an effect, 25 frames per second) of 12-megapixel JPEGs,
# converted with "mp42" at 800x600 and 1920x1080, beside ffmpeg encoding the
# very frames of that video as yuv420p with the same encoder and quality
# (msmpeg4v2, fixed quantiser 3, a key frame every 250 frames, no B-frames,
# one thread). The frames reach that encoder through a pipe from a decoding
# ffmpeg, so both sides are timed as the CPU time of their own process. Then
# the peak memory of 10 against 200 slides. Usage: bench/convert_bench.sh [BUILD_DIR]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
reelcraft=$(pwd)/$build/src/app/reelcraft
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Ten different 4000x3000 photos.
mkdir -p "$work/photos"
for i in $(seq 0 9); do
  ffmpeg -v error -f lavfi -i "testsrc2=size=4000x3000:rate=1,hue=h=$((i * 36))" -frames:v 1 \
    -q:v 3 "$work/photos/photo$i.jpg"
done

settings() {  # width height photo-seconds-hex transition-seconds-hex
  mkdir -p "$work/config/Quillbyte"
  printf 'Windows Registry Editor Version 5.00\n\n[HKEY_CURRENT_USER\\Software\\Quillbyte\\Reelcraft\\Options]\n"ResX"=dword:%08x\n"ResY"=dword:%08x\n"TimePhoto"=hex:%s\n"TimeTrans"=hex:%s\n"RandomTrans"="0"\n"TransEffect"=dword:00000005\n"AVICodec"="mp42"\n"FrameRate"=dword:00000019\n' \
    "$1" "$2" "$3" "$4" > "$work/config/Quillbyte/Reelcraft.reg"
}
eight=00,00,00,00,00,00,20,40
four=00,00,00,00,00,00,10,40

# Runs a command, prints "cpu-seconds peak-kilobytes" (user plus system time).
measure() {
  /usr/bin/time -f '%U %S %M' -o "$work/time" "$@" > /dev/null 2> "$work/stderr" || { cat "$work/stderr" >&2; exit 1; }
  awk '{ printf "%.2f %d\n", $1 + $2, $3 }' "$work/time"
}

echo "size        frames  convert(cpu s)  encoder(cpu s)  ratio  convert peak(MB)"
for size in 800x600 1920x1080; do
  w=${size%x*} h=${size#*x}
  settings "$w" "$h" $eight $four
  read -r convert_s convert_kb < <(XDG_CONFIG_HOME=$work/config measure "$reelcraft" \
    /inputfolder="$work/photos" /outputfile="$work/out.avi")
  frames=$(ffprobe -v error -select_streams v:0 -show_entries stream=nb_frames -of csv=p=0 "$work/out.avi")
  # The encoder alone, on the frames of this very video.
  rm -f "$work/frames.yuv" && mkfifo "$work/frames.yuv"
  ffmpeg -v error -i "$work/out.avi" -pix_fmt yuv420p -f rawvideo -y "$work/frames.yuv" &
  read -r encode_s _ < <(measure ffmpeg -v error -f rawvideo -pix_fmt yuv420p -s "$size" -r 25 \
    -i "$work/frames.yuv" -threads 1 -c:v msmpeg4v2 -q:v 3 -g 250 -bf 0 -f avi -y "$work/encoded.avi")
  wait
  printf '%-10s %7s %15s %15s %6.2f %17d\n' "$size" "$frames" "$convert_s" "$encode_s" \
    "$(echo "$convert_s / $encode_s" | bc -l)" "$((convert_kb / 1024))"
done

echo
echo "peak memory by number of slides (800x600, 1.00 s slides, 0.5 s transitions)"
settings 800 600 00,00,00,00,00,00,f0,3f 00,00,00,00,00,00,e0,3f
for count in 10 200; do
  rm -rf "$work/many" && mkdir "$work/many"
  for i in $(seq 0 $((count - 1))); do ln -s "$work/photos/photo$((i % 10)).jpg" "$work/many/p$(printf %03d "$i").jpg"; done
  read -r s kb < <(XDG_CONFIG_HOME=$work/config measure "$reelcraft" /inputfolder="$work/many" /outputfile="$work/out.avi")
  printf '%4d slides: %6.1f cpu s, peak %d MB\n' "$count" "$s" "$((kb / 1024))"
done
