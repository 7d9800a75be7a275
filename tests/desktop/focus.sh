#!/bin/bash
# While the window has no focus the frame loop holds: no frames, the picture
# stands still, next to no processor time; with focus back, frames run
# again. Without a window manager, focusing the root window takes the focus
# away. $1 is the frame-check build of the game (quillmere_frame_check).
. "$(dirname "$0")/lib.sh"

start_x
start_game
wait_window
measure_running focused

xdotool windowfocus "$(xwininfo -root | awk '/Window id:/ {print $4}')"
check_held unfocused

xdotool windowfocus "$WID"
check_resumed "focused again"
echo "PASS"
