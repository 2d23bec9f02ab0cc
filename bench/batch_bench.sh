#!/usr/bin/env bash
# Many shows on one machine: twenty shows of five camera-like photos
# (bench/camera_photos.sh, ten photos shared out in turn) converted at
# 1280x720 (4 s slides with a 1 s transition of effect 5, 25 frames per
# second, "mp42": 495 frames a show), through `reelcraft-batch run` in every
# combination of jobs x threads = cores, against the sum of the twenty shows
# converted one after another, each alone on every core. Prints the wall
# time, the shows per minute and the speed against the single runs of each,
# and the best combination. Every conversion must succeed.
# Usage: bench/batch_bench.sh [BUILD_DIR] [PHOTO_DIR]
# (the photos are made in PHOTO_DIR, or a temporary folder, when missing)
set -euo pipefail
cd "$(dirname "$0")/.."
. bench/ten_photos.sh "$@"
photos=$(cd "$photos" && pwd)

mkdir -p "$work/bin" "$work/config/Quillbyte"
ln -s "$(pwd)/$build/src/reelcraft" "$work/bin/reelcraft"
export PATH=$work/bin:$PWD/batch:$PATH XDG_CONFIG_HOME=$work/config
reelcraft-batch settings --size 1280x720 --fps 25 --photo 4 --transition 1 --effect 5 \
  > "$work/config/Quillbyte/Reelcraft.reg"
shows=20
for ((s = 0; s < shows; s++)); do
  show=$work/shows/show$(printf %02d "$s")
  mkdir -p "$show"
  for ((p = 0; p < 5; p++)); do
    ln -s "$photos/photo$(printf %03d $(((s + p) % 10))).jpg" "$show/photo$p.jpg"
  done
done
cat "$photos"/*.jpg > /dev/null

now() { date +%s.%N; }
cores=$(nproc)
report() {  # label seconds
  printf '%-22s %8.1f s %8.2f shows/min %6.2fx\n' "$1" "$2" "$(echo "$shows * 60 / $2" | bc -l)" \
    "$(echo "$single / $2" | bc -l)"
}

# Each way once per round, three rounds (the machines we measure on drift in
# speed); the best of the three counts.
singles() {
  local show
  for show in "$work"/shows/*; do
    REELCRAFT_THREADS=$cores reelcraft /inputfolder="$show" /outputfile="$work/single.avi" 2> "$work/err" ||
      { cat "$work/err" >&2; exit 1; }
  done
}
batch() {  # jobs threads
  rm -rf "$work/videos"
  REELCRAFT_THREADS=$2 reelcraft-batch run -j "$1" "$work/videos" --parent "$work/shows" > /dev/null
}
timed() {  # name command...
  local start
  start=$(now)
  "${@:2}"
  echo "$(now) - $start" | bc -l >> "$work/time.$1"
}
ways=()
for ((jobs = 1; jobs <= cores; jobs++)); do
  ((cores % jobs == 0)) && ways+=("$jobs")
done
for _ in 1 2 3; do
  timed single singles
  for jobs in "${ways[@]}"; do timed "batch$jobs" batch "$jobs" $((cores / jobs)); done
done
fastest() { sort -n "$work/time.$1" | head -1; }

printf '%d shows of 5 photos at 1280x720, %d cores, the best of 3 runs\n' "$shows" "$cores"
single=$(fastest single)
report "single runs, 1x$cores" "$single"
best="" best_seconds=""
for jobs in "${ways[@]}"; do
  seconds=$(fastest "batch$jobs")
  report "reelcraft-batch ${jobs}x$((cores / jobs))" "$seconds"
  if [ -z "$best" ] || (($(echo "$seconds < $best_seconds" | bc))); then
    best=${jobs}x$((cores / jobs)) best_seconds=$seconds
  fi
done
echo "best: $best (jobs x threads)"
