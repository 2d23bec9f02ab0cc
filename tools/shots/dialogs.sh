#!/usr/bin/env bash
# The three option dialogs, opened from the main window by their keys:
#   transition-options.png  Ctrl+T, half way through the first sample
#   slide-list-looks.png    the list's marks of motion and caption, and the
#                           tooltip that tells them
#   slide-properties.png    F2 on the selected slide: its motion and caption
#   output-options.png      Ctrl+Shift+O, the first page (an MP4 chosen)
#   program-settings.png    the same dialog's second page
#   music-options.png       its third, the Music page with two tracks
# Usage: tools/shots/dialogs.sh OUTDIR
source "$(dirname "$0")/common.sh"
outdir=${1:?usage: tools/shots/dialogs.sh OUTDIR}

# Settings that make the pictures tell something: the same transition for
# every new slide (a starburst, which shows well in a small sample), a motion
# drawn for each and its file name as its caption, and an output file in a
# plain folder, an MP4 with two tracks of music.
mkdir -p "$XDG_CONFIG_HOME/Quillbyte" "$XDG_CONFIG_HOME/music"
music=$XDG_CONFIG_HOME/music
ffmpeg -v error -nostdin -f lavfi -i "sine=f=440:d=95" -y "$music/Morning Walk.flac"
ffmpeg -v error -nostdin -f lavfi -i "sine=f=330:d=142" -y "$music/Harbour Lights.ogg"
cat >"$XDG_CONFIG_HOME/Quillbyte/Reelcraft.reg" <<REG
Windows Registry Editor Version 5.00

[HKEY_CURRENT_USER\Software\Quillbyte\Reelcraft\Options]
"RandomTrans"="0"
"TransEffect"=dword:00000074
"ResX"=dword:00000500
"ResY"=dword:000002d0
"FileName"="/home/me/Videos/holiday.mp4"
"AVICodec"="x264"
"Motion"="random"
"Captions"="filename"
"Music"="[\"$music/Morning Walk.flac\",\"$music/Harbour Lights.ogg\"]"
"Loudness"="1"
REG

start_program
add_sample_photos

# A sample starts as the dialog opens and lasts about two seconds; shot
# waits one second before it saves the screen.
xdotool windowfocus --sync "$main_window"
keys ctrl+t
dialog=$(wait_window '^Photo and Transition options$')
shot "$outdir/transition-options.png" "$dialog"
keys Escape

# The second slide selected with the mouse; its file name's tooltip.
xdotool windowfocus --sync "$main_window"
xdotool mousemove --window "$main_window" 120 200 click 1
xdotool mousemove --window "$main_window" 300 200
sleep 2
shot "$outdir/slide-list-looks.png" "$main_window"
keys F2
dialog=$(wait_window '^Change the photo and transition property$')
shot "$outdir/slide-properties.png" "$dialog"
keys Escape

xdotool windowfocus --sync "$main_window"
keys ctrl+shift+o
dialog=$(wait_window '^Select output options and program settings$')
shot "$outdir/output-options.png" "$dialog"
keys ctrl+Tab
shot "$outdir/program-settings.png" "$dialog"
keys ctrl+Tab
shot "$outdir/music-options.png" "$dialog"
keys Escape
