#!/usr/bin/env bash
# The three option dialogs, opened from the main window by their keys:
#   transition-options.png  Ctrl+T, half way through the first sample
#   slide-properties.png    F2 on the selected slides
#   output-options.png      Ctrl+Shift+O, the first page
#   program-settings.png    the same dialog's second page
# Usage: tools/shots/dialogs.sh OUTDIR
source "$(dirname "$0")/common.sh"
outdir=${1:?usage: tools/shots/dialogs.sh OUTDIR}

# Settings that make the pictures tell something: the same transition for
# every new slide (a starburst, which shows well in a small sample), and an
# output file in a plain folder.
mkdir -p "$XDG_CONFIG_HOME/Quillbyte"
cat >"$XDG_CONFIG_HOME/Quillbyte/Reelcraft.reg" <<'REG'
Windows Registry Editor Version 5.00

[HKEY_CURRENT_USER\Software\Quillbyte\Reelcraft\Options]
"RandomTrans"="0"
"TransEffect"=dword:00000074
"ResX"=dword:00000500
"ResY"=dword:000002d0
"FileName"="/home/me/Videos/holiday.avi"
REG

start_program
add_sample_photos

# A sample starts as the dialog opens and lasts about two seconds; shot
# waits one second before it saves the screen.
keys ctrl+t
wait_window '^Photo and Transition options$' >/dev/null
shot "$outdir/transition-options.png"
keys Escape

# Every slide selected (the list has the focus after the photos were added).
keys ctrl+a
keys F2
wait_window '^Change the photo and transition property$' >/dev/null
shot "$outdir/slide-properties.png"
keys Escape

keys ctrl+shift+o
wait_window '^Select output options and program settings$' >/dev/null
shot "$outdir/output-options.png"
keys ctrl+Tab
shot "$outdir/program-settings.png"
keys Escape
