#!/bin/bash
# As a user sees it: the attempt timeline's cells are 48 pixels wide at the
# start; a click on the speed toggle makes them 3 wide and shows the other
# toggle picture; a second click brings back 48 and the first picture.
. "$(dirname "$0")/lib.sh"

start_x
start_game
wait_window
xdotool windowfocus "$WID"
check_speed_toggle
echo "PASS"
