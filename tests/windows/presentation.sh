#!/bin/bash
# Under wine, the window shows every frame exactly as the game drew it,
# although each frame only the bands that changed are copied to it:
# compared pixel for pixel over a run at both paces, after another window
# had the focus, and restored from minimised. (The scales after
# resizes: presentation_scaled.sh.)
#   $1 = the unpacked tree (its course is used), $2 = the frame-check build
#   of the game (quillmere_frame_check.exe)
. "$(dirname "$0")/lib.sh"
use_frame_check_build "$2"

start_x
start_wm
start_game
wait_window
pass_frame "first exposure"
check_frame "first exposure"
for i in 1 2 3 4; do
    sleep "0.$((RANDOM % 4 + 1))"
    check_frame "normal pace, check $i"
done

# Another window takes the focus (the loop holds), then the game is
# activated again.
activate_other_window
until_true picture_still || fail "inactive: the picture never stood still"
xdotool windowactivate --sync "$WID" 2>/dev/null
pass_frame "active again after a hold"
check_frame "active again after a hold"
sleep 0.2
check_frame "active again after a hold, later"

xdotool windowminimize --sync "$WID"
until_true picture_still || fail "minimised: the picture never stood still"
xdotool windowactivate --sync "$WID" 2>/dev/null
pass_frame "restored from minimised"
check_frame "restored from minimised"

# The fast pace last.
go_fast
xdotool mousemove 790 590
for i in 1 2 3 4 5 6; do
    sleep "0.$((RANDOM % 4 + 1))"
    check_frame "fast pace, check $i"
done

echo "PASS ($CHECKS frames compared)"

