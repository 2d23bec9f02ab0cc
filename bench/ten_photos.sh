# Sourced by the benchmarks of the ten-photo show, with their arguments
# [BUILD_DIR] [PHOTO_DIR]: sets build, reelcraft (the program built there),
# work (a scratch folder removed at exit) and photos (PHOTO_DIR, or one in
# work), and makes the ten camera-like photos there unless they exist.
build=${1:-build}
reelcraft=$(pwd)/$build/src/reelcraft
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
photos=${2:-$work/photos}
bench/camera_photos.sh 10 "$photos"
