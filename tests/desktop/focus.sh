#!/bin/bash
# While the window has no focus the frame loop holds: no frames, the picture
# stands still, next to no processor time; with focus back, frames run
# again. While held the window shows the frame it held on under the paused
# sign, its title unchanged. Without a window manager, focusing the root window takes the focus
# away. $1 is the frame-check build of the game (quillmere_frame_check).
. "$(dirname "$0")/lib.sh"

start_x
start_game
wait_window
measure_running focused

# The focus taken while the game stands on a frame: the hold begins on it.
ask_frame
until_true frame_shown || fail "the game wrote no frame"
cp "$FRAME" "$WORK/last.ppm"
ask_held_picture
xdotool windowfocus "$(xwininfo -root | awk '/Window id:/ {print $4}')"
release_frame
check_held unfocused
check_held_sign "$WORK/last.ppm" unfocused

xdotool windowfocus "$WID"
check_resumed "focused again"
echo "PASS"
