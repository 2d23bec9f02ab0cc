#!/usr/bin/env bash
# Many shows on one machine through reelcraft-batch and GNU parallel: twenty
# small shows and one that fails, their videos, the joblog and its exit
# codes, the failure reported with its message, a rerun that converts only
# what changed, and an interrupted batch resumed.
# Usage: parallel_test.sh BUILD_DIR
set -euo pipefail
build=$(cd "${1:?usage: parallel_test.sh BUILD_DIR}" && pwd)
source "$(dirname "$0")/common.sh"

make_shows "$work/shows" 20
mkdir "$work/shows/lonely"
cp "$work/shows/show01/photo1.png" "$work/shows/lonely/"

# Every video of the shows named, complete: three slides of 9 frames.
check_videos() {  # dest show...
  local dest=$1 show frames
  shift
  for show in "$@"; do
    frames=$(ffprobe -v error -count_frames -select_streams v:0 -show_entries stream=nb_read_frames \
      -of csv=p=0 "$dest/$show.avi") || fail "$dest/$show.avi is not a video"
    [ "$frames" = 27 ] || fail "$dest/$show.avi has $frames frames, not 27"
  done
}
all=()
for i in $(seq -w 1 20); do all+=("show$i"); done

# The first batch: every show converted, the lonely one reported.
status=0
reelcraft-batch run -j 2 "$work/videos" --parent "$work/shows" > "$work/out" || status=$?
cat "$work/out"
((status == 1)) || fail "the batch with a failing show ended with status $status, not 1"
check_videos "$work/videos" "${all[@]}"
[ ! -e "$work/videos/lonely.avi" ] || fail "a video of the failing show"
grep -A3 '^Shows that failed:' "$work/out" | grep -q "lonely holds only one photo" ||
  fail "the failing show is not reported with its message"
grep -q "^20 of 21 shows converted" "$work/out" || fail "no count of the shows done"
joblog=$work/videos/.reelcraft-batch/joblog
# Seq Host Starttime JobRuntime Send Receive Exitval Signal Command
[ "$(awk -F'\t' 'NR > 1 && $7 == 0 && $8 == 0' "$joblog" | wc -l)" = 20 ] ||
  fail "the joblog does not hold 20 jobs that ended with status 0"
[ "$(awk -F'\t' 'NR > 1 && $7 == 1 && $9 ~ /lonely$/' "$joblog" | wc -l)" = 1 ] ||
  fail "the joblog does not hold the failing show's status 1"

# A rerun converts only the show whose photos changed, and the failing one
# once more.
touch "$work/before-rerun"
sleep 0.01
touch "$work/shows/show07/photo2.png"
reelcraft-batch run "$work/videos" --parent "$work/shows" > "$work/out" && fail "the rerun succeeded"
converted=$(find "$work/videos" -name '*.avi' -newer "$work/before-rerun" -printf '%f\n')
[ "$converted" = show07.avi ] || fail "the rerun converted [$converted], not show07.avi alone"
grep -q '^show03: up to date$' "$work/out" || fail "the rerun does not say show03 is up to date"
check_videos "$work/videos" show07

# An interrupted batch: no half video stays, and a run of the same shows
# resumes it, converting only what the first did not.
rm -rf "$work/shows/lonely"
slow=$work/slow
mkdir "$slow"
printf '#!/bin/sh\nsleep 0.3\nexec %q "$@"\n' "$build/src/reelcraft" > "$slow/reelcraft"
chmod +x "$slow/reelcraft"
PATH=$slow:$PATH setsid reelcraft-batch run -j 1 "$work/resumed" --parent "$work/shows" > "$work/out" 2>&1 &
batch=$!
for _ in $(seq 200); do
  (($(find "$work/resumed" -maxdepth 1 -name '*.avi' 2> /dev/null | wc -l) >= 3)) && break
  sleep 0.05
done
kill -INT -- -"$batch"
wait "$batch" && fail "the interrupted batch ended with status 0"
mapfile -t done_before < <(find "$work/resumed" -maxdepth 1 -name '*.avi' -printf '%f\n' | sed 's/\.avi$//' | sort)
((${#done_before[@]} >= 3 && ${#done_before[@]} < 20)) ||
  fail "the interruption came after ${#done_before[@]} shows, not between 3 and 19"
check_videos "$work/resumed" "${done_before[@]}"
[ -z "$(find "$work/resumed" -name '*.avi' -path '*/.reelcraft-batch/*')" ] || fail "a half video stays"
touch "$work/before-resume"
reelcraft-batch run -j 2 "$work/resumed" --parent "$work/shows" > "$work/out" || fail "the resumed batch failed"
grep -q '^resuming the interrupted batch' "$work/out" || fail "the batch was not resumed"
check_videos "$work/resumed" "${all[@]}"
for show in "${done_before[@]}"; do
  [ "$work/resumed/$show.avi" -nt "$work/before-resume" ] && fail "$show converted again after the resume"
done
# The resumed joblog holds every show once with status 0 after its last try.
[ "$(awk -F'\t' 'NR > 1 { last[$1] = $7 } END { for (s in last) if (last[s] == 0) n++; print n }' \
  "$work/resumed/.reelcraft-batch/joblog")" = 20 ] || fail "the resumed joblog lacks a show"
echo "20 shows through GNU parallel: converted, rerun, interrupted and resumed"
