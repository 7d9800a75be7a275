#!/bin/bash
# Under wine, at whole-number scales after resizes, with bars where the
# window is not a multiple, the window shows the frames the game drew, pixel
# for pixel. No window manager: the screen holds the window at three times
# its size.
#   $1 = the unpacked tree (its course is used), $2 = the frame-check build
#   of the game (quillmere_frame_check.exe)
. "$(dirname "$0")/lib.sh"
use_frame_check_build "$2"

start_x 1400x1000x24
start_game
wait_window
xdotool mousemove 1300 950
xdotool windowmove "$WID" 0 0
pass_frame "first exposure"
check_frame "first exposure"
check_sizes 800x600 1000x700 1200x900 450x320 400x300
echo "PASS ($CHECKS frames compared)"
