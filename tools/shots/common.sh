# Shared by the screenshot scripts: a real X server (Xvfb), the real program
# in it, keystrokes sent with xdotool, the screen saved with ImageMagick.
# Source it, then call start_program before anything else.
# The main window's keyboard shortcuts are what these scripts press:
#   Ctrl+I Add Photo   Ctrl+T Transition   Ctrl+Shift+O Options
#   F5 Preview         Ctrl+R Convert      F1 Help
#   Ctrl+Up / Ctrl+Down move   Delete delete   Ctrl+Shift+Delete clear
#   F2 the selected slides' properties
#   Ctrl+N new show    Ctrl+O open a show  Alt+F the File menu
set -euo pipefail

repo=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
build=${REELCRAFT_BUILD:-$repo/build}
shots_home=$(mktemp -d)
display_number=${REELCRAFT_SHOTS_DISPLAY:-97}
export DISPLAY=:$display_number
unset QT_QPA_PLATFORM WAYLAND_DISPLAY
export XDG_CONFIG_HOME=$shots_home/config
export HOME=$shots_home
xvfb_pid=
program_pid=

stop_program() {
  [ -n "$program_pid" ] && kill "$program_pid" 2>/dev/null && wait "$program_pid" 2>/dev/null || true
  # Waited for, so that the next script's server finds the display free.
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null || true
  rm -rf "$shots_home"
}
trap stop_program EXIT

# Waits until a window whose title matches $1 is mapped; prints its id.
wait_window() {
  local id
  for _ in $(seq 100); do
    id=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | tail -n 1) || true
    [ -n "$id" ] && { echo "$id"; return 0; }
    sleep 0.1
  done
  echo "no window named '$1' appeared" >&2
  return 1
}

# Starts Xvfb at 1280x1024 and the program in it, in the sample photos'
# folder (which the file dialog therefore opens on); waits for its window.
start_program() {
  Xvfb ":$display_number" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
  xvfb_pid=$!
  for _ in $(seq 50); do xdotool getmouselocation >/dev/null 2>&1 && break; sleep 0.1; done
  (cd "$repo/samples" && exec "$build/src/reelcraft") &
  program_pid=$!
  main_window=$(wait_window ' - Reelcraft ')
  # No window manager runs here: give the window the keyboard directly.
  xdotool windowfocus --sync "$main_window"
}

keys() { xdotool key --delay 60 "$@"; sleep 0.5; }

# Opens the Add Photo dialog; prints its window id.
open_photo_dialog() {
  xdotool windowfocus --sync "$main_window"
  keys ctrl+i
  wait_window '^Open'
}

# Adds the sample photos through the file dialog (the window sorts them) and
# waits for their thumbnails.
add_sample_photos() {
  open_photo_dialog >/dev/null
  sleep 1
  xdotool type --delay 10 "$(cd "$repo/samples" && printf '"%s" ' *)"
  keys Return
  sleep 2
}

# Saves the screen as $1 (a path ending in .png), cut to the window $2 (by
# default the one with the keyboard focus).
shot() {
  sleep 1
  local id=${2:-$(xdotool getwindowfocus)}
  local X Y WIDTH HEIGHT WINDOW SCREEN
  eval "$(xdotool getwindowgeometry --shell "$id")"
  import -window root -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" +repage "$1"
  echo "saved $1"
}
