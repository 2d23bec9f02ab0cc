#!/usr/bin/env bash
# The main job on the bundled sample photos: the unattended conversion of
# samples/ into out/samples.avi, with the settings kept in out/config so that
# the user's own are neither used nor touched.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/setup.sh build
mkdir -p out/config
video=$(pwd)/out/samples.avi
XDG_CONFIG_HOME=$(pwd)/out/config build/src/reelcraft /inputfolder="$(pwd)/samples" /outputfile="$video"
frames=$(ffprobe -v error -count_frames -select_streams v:0 -show_entries stream=nb_read_frames -of csv=p=0 "$video")
echo "Video: $video"
echo "Size: $(stat -c %s "$video") bytes, $frames frames"
