#!/bin/bash
# A minimised window holds the frame loop (no frames, next to no processor
# time); restored and active again, frames run.
#   $1 = the unpacked tree, $2 = the frame-check build of the game
. "$(dirname "$0")/lib.sh"
use_frame_check_build "$2"

start_x
start_wm
start_game
wait_window
measure_running shown

xdotool windowminimize --sync "$WID"
check_held minimised

xdotool windowactivate --sync "$WID"
check_resumed "activated again"
echo "PASS"
