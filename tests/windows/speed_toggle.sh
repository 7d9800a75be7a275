#!/bin/bash
# The speed toggle at (368, 258), clicked as a user clicks it: the attempt
# timeline's cells go from 48 to 3 pixels and back, the toggle's picture
# with them (the same checks as on Linux).
. "$(dirname "$0")/lib.sh"

start_x
start_wm
start_game
wait_window
xdotool windowactivate --sync "$WID"
check_speed_toggle
echo "PASS"
