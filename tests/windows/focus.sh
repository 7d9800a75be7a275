#!/bin/bash
# While another window has the focus the frame loop holds: no frames (none
# is shown, the picture stands still), next to no processor time; with the
# focus back, frames run again. And again after the window was clicked and
# the pointer left it: then the activation alone, with no input or paint
# after it, has to end the hold. What wine itself costs meanwhile is
# measured by make bench-windows.
#   $1 = the unpacked tree, $2 = the frame-check build of the game
. "$(dirname "$0")/lib.sh"
use_frame_check_build "$2"

start_x
start_wm
start_game
wait_window
measure_running active

# Another window made active while the game stands on a frame: the hold
# begins on it, and the window shows it under the paused sign.
ask_frame
until_true frame_shown || fail "the game wrote no frame"
cp "$FRAME" "$WORK/last.ppm"
ask_held_picture
activate_other_window
release_frame
check_held inactive
check_held_sign "$WORK/last.ppm" inactive
xdotool windowactivate --sync "$WID"
check_resumed "active again"

# A click on an empty place of the window (no control there), the pointer
# then outside both windows.
xdotool mousemove --window "$WID" 300 290 click 1 mousemove 790 20
activate_other_window
check_held "inactive after a click"
xdotool windowactivate --sync "$WID"
check_resumed "active again after a click"
echo "PASS"
