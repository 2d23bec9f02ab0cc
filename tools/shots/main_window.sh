#!/usr/bin/env bash
# The main window with the five sample photos and their thumbnails
# (main-window.png), the Add Photo dialog previewing one of them
# (file-dialog.png), the File menu (file-menu.png) and the question New asks
# about the unsaved show (unsaved-changes.png).
# Usage: tools/shots/main_window.sh OUTDIR
source "$(dirname "$0")/common.sh"
outdir=${1:?usage: tools/shots/main_window.sh OUTDIR}

start_program

dialog=$(open_photo_dialog)
sleep 1
# The third file of the list, lakeside.jpg, under the mouse.
xdotool mousemove --window "$dialog" 170 106 click 1
sleep 1
shot "$outdir/file-dialog.png" "$dialog"
keys Escape

add_sample_photos
xdotool windowfocus --sync "$main_window"
keys Down   # the list has the keyboard, on its first row: the second
shot "$outdir/main-window.png" "$main_window"

keys alt+f
shot "$outdir/file-menu.png" "$main_window"
keys Escape

xdotool windowfocus --sync "$main_window"
keys ctrl+n
question=$(wait_window '^Reelcraft$')
shot "$outdir/unsaved-changes.png" "$question"
keys Escape
