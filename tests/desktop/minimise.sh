#!/bin/bash
# A minimised window holds the frame loop (no frames, next to no processor
# time); activated again, frames run. $1 is the frame-check build of the
# game (quillmere_frame_check).
. "$(dirname "$0")/lib.sh"

start_x
start_wm
start_game
wait_window
measure_running shown

xdotool windowminimize "$WID"
check_held minimised

xdotool windowactivate "$WID"
check_resumed "activated again"
echo "PASS"
