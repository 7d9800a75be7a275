#!/bin/bash
# Under a window manager, the window shows the frame the game drew after the
# loop held: restored from minimised, uncovered by a window that had taken
# the focus, maximised and back. Compared pixel for pixel.
# $1 is the frame-check build of the game (quillmere_frame_check).
. "$(dirname "$0")/lib.sh"

start_x
start_wm
start_game
wait_window
xdotool windowactivate --sync "$WID"
xdotool mousemove 790 590
sleep 0.3
check_frame "first exposure"
sleep 0.2
check_frame "first exposure, later"

xdotool windowminimize --sync "$WID"
sleep 0.5
xdotool windowactivate --sync "$WID"
sleep 0.3
check_frame "restored from minimised"
sleep 0.2
check_frame "restored from minimised, later"

# A new window takes the focus (the loop holds) and covers the game; then it
# is gone and the game is activated again.
cover_window
sleep 0.5
kill "$COVER_PID"
wait "$COVER_PID" 2>/dev/null
xdotool windowactivate --sync "$WID"
sleep 0.3
check_frame "uncovered after a hold"
sleep 0.2
check_frame "uncovered after a hold, later"

wmctrl -i -r "$WID" -b add,maximized_vert,maximized_horz
sleep 0.5
check_frame "maximised"
wmctrl -i -r "$WID" -b remove,maximized_vert,maximized_horz
sleep 0.5
check_frame "back from maximised"
echo "PASS ($CHECKS frames compared)"
