#!/usr/bin/env bash
# Music under the show: the ten default slides (8.00 s, 4.0 s transitions
# with an effect, 25 frames per second) of camera-like 12-megapixel JPEGs
# (bench/camera_photos.sh) at 1920x1080 in an MP4 with H.264 at the standard
# quality (x264's CRF 23), made side by side in one run
#  - by the program without music,
#  - by the program with a 4-minute MP3 under it (cut at the video's end,
#    faded over the last 2 s),
#  - by ffmpeg as a careful user would make the same show: each photo decoded
#    once and held, fitted into the frame, xfade between them, the MP3 faded
#    out and cut, libx264 at CRF 23 on every core, AAC at 192 kbit/s.
# Wall time and peak memory of each, and the ratios the program aims for.
# Usage: bench/music_bench.sh [BUILD_DIR] [PHOTO_DIR]
set -euo pipefail
cd "$(dirname "$0")/.."
. bench/ten_photos.sh "$@"

# Four minutes of something like music: chords with a beat and some noise.
ffmpeg -v error -y -f lavfi -i \
  "aevalsrc=0.2*sin(2*PI*220*t)+0.15*sin(2*PI*277*t)+0.1*sin(2*PI*330*t)+0.3*exp(-20*mod(t\,0.5))*sin(2*PI*60*t):s=44100:d=240" \
  -f lavfi -i "anoisesrc=a=0.03:d=240:r=44100" -filter_complex "amix=inputs=2,aformat=channel_layouts=stereo" \
  -c:a libmp3lame -b:a 192k "$work/song.mp3"

mkdir -p "$work/config/Quillbyte"
printf 'Windows Registry Editor Version 5.00\n\n[HKEY_CURRENT_USER\\Software\\Quillbyte\\Reelcraft\\Options]\n"ResX"=dword:00000780\n"ResY"=dword:00000438\n"TimePhoto"=hex:00,00,00,00,00,00,20,40\n"TimeTrans"=hex:00,00,00,00,00,00,10,40\n"RandomTrans"="0"\n"TransEffect"=dword:00000005\n"AVICodec"="x264"\n"FrameRate"=dword:00000019\n' \
  > "$work/config/Quillbyte/Reelcraft.reg"

# Runs a command; prints "wall-seconds peak-megabytes".
measure() {
  /usr/bin/time -f '%e %M' -o "$work/time" "$@" > /dev/null 2> "$work/stderr" || { cat "$work/stderr" >&2; exit 1; }
  awk '{ printf "%.1f %d\n", $1, $2 / 1024 }' "$work/time"
}
program() {  # extra arguments
  XDG_CONFIG_HOME=$work/config measure "$reelcraft" /inputfolder="$photos" \
    /outputfile="$work/show.mp4" "$@"
}

# ffmpeg's show: each photo held for its slide (12 s, the last 8 s), the
# slides overlapping by the 4 s of each transition: 80 s in all.
inputs=() graph=""
for i in $(seq 0 9); do
  inputs+=(-i "$(printf '%s/photo%03d.jpg' "$photos" "$i")")
  frames=$((i == 9 ? 200 : 300))
  graph+="[$i:v]scale=1920:1080:force_original_aspect_ratio=decrease,pad=1920:1080:(ow-iw)/2:(oh-ih)/2,setsar=1,format=yuv420p,loop=loop=$((frames - 1)):size=1,fps=25,setpts=N/25/TB[s$i];"
done
last="s0"
for i in $(seq 1 9); do
  graph+="[$last][s$i]xfade=transition=fade:duration=4:offset=$((8 * i))[x$i];"
  last="x$i"
done
graph+="[10:a]atrim=0:80,afade=t=out:st=78:d=2[a]"
by_ffmpeg() {
  measure ffmpeg -nostdin -v error -y "${inputs[@]}" -i "$work/song.mp3" -filter_complex "$graph" \
    -map "[$last]" -map "[a]" -c:v libx264 -crf 23 -c:a aac -b:a 192k -movflags +faststart \
    "$work/ffmpeg.mp4"
}

read -r silent_wall silent_mem < <(program)
read -r music_wall music_mem < <(program /music="$work/song.mp3")
frames=$(ffprobe -v error -select_streams v:0 -count_packets -show_entries stream=nb_read_packets -of csv=p=0 "$work/show.mp4")
read -r ffmpeg_wall ffmpeg_mem < <(by_ffmpeg)
printf '%-28s %8s %8s\n' "" "wall s" "peak MB"
printf '%-28s %8s %8s\n' "program, no music" "$silent_wall" "$silent_mem"
printf '%-28s %8s %8s\n' "program, 4-minute MP3" "$music_wall" "$music_mem"
printf '%-28s %8s %8s\n' "ffmpeg, same show and MP3" "$ffmpeg_wall" "$ffmpeg_mem"
echo "frames: $frames"
awk -v m="$music_wall" -v s="$silent_wall" -v f="$ffmpeg_wall" -v mm="$music_mem" -v fm="$ffmpeg_mem" \
  'BEGIN { printf "music / no music: %.2fx (target 1.05x)\nprogram / ffmpeg: %.2fx wall (target 0.6x), %.2fx peak memory (target 0.5x)\n", m / s, m / f, mm / fm }'
