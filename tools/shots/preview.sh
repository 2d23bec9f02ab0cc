#!/usr/bin/env bash
# The preview window halfway through its first transition (preview.png): the
# five sample photos added with the default durations (photo 8.00, transition
# 4.0) and effect 113, "Reveal diagonal from bottom right", then Preview (F5).
# The first transition runs from 4 to 8 seconds after the window opens.
# Then the same transition paused, with the position bar (preview_paused.png).
# Usage: tools/shots/preview.sh OUTDIR
source "$(dirname "$0")/common.sh"
outdir=${1:?usage: tools/shots/preview.sh OUTDIR}

# The same effect for every new slide, so that the picture is the same each time.
mkdir -p "$XDG_CONFIG_HOME/Quillbyte"
printf '%s\n' 'Windows Registry Editor Version 5.00' '' \
  '[HKEY_CURRENT_USER\Software\Quillbyte\Reelcraft\Options]' \
  '"RandomTrans"="0"' '"TransEffect"=dword:00000071' > "$XDG_CONFIG_HOME/Quillbyte/Reelcraft.reg"

start_program
add_sample_photos
xdotool windowfocus --sync "$main_window"
keys F5
preview=$(wait_window '^AVI Preview')
sleep 5   # shot() waits one second more: 6 s, the transition at about 50 percent
shot "$outdir/preview.png" "$preview"
xdotool windowfocus --sync "$preview"
keys space
shot "$outdir/preview_paused.png" "$preview"
keys Escape
