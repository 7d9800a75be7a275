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
pass_frame "first exposure"
check_frame "first exposure"
sleep 0.2
check_frame "first exposure, later"

xdotool windowminimize --sync "$WID"
until_true picture_still || fail "minimised: the picture never stood still"
xdotool windowactivate --sync "$WID"
pass_frame "restored from minimised"
check_frame "restored from minimised"
sleep 0.2
check_frame "restored from minimised, later"

# A new window takes the focus (the loop holds) and covers the game; then it
# is gone and the game is activated again.
cover_window
until_true picture_still || fail "covered: the picture never stood still"
uncover_window
xdotool windowactivate --sync "$WID"
pass_frame "uncovered after a hold"
check_frame "uncovered after a hold"
sleep 0.2
check_frame "uncovered after a hold, later"

width=$(xwininfo -id "$WID" | awk '/^ *Width:/ {print $2}')
wmctrl -i -r "$WID" -b add,maximized_vert,maximized_horz
until_true eval '! window_width_is "$width"' || fail "the window was not maximised"
pass_frame "maximised"
check_frame "maximised"
wmctrl -i -r "$WID" -b remove,maximized_vert,maximized_horz
until_true window_width_is "$width" || fail "the window was not put back from maximised"
pass_frame "back from maximised"
check_frame "back from maximised"
echo "PASS ($CHECKS frames compared)"
