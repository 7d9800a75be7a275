#!/bin/bash
# As a user sees it: the attempt timeline's cells are 48 pixels wide at the
# start; a click on the speed toggle makes them 3 wide and shows the other
# toggle picture; a second click brings back 48 and the first picture.
# One script for both builds:
#   speed_toggle.sh tests/desktop/lib.sh GAME DATA       (Linux)
#   speed_toggle.sh tests/windows/lib.sh WINDOWS-TREE    (under wine)
lib=$1
shift
. "$lib"

start_display
start_game
wait_window
focus_game
check_speed_toggle
echo "PASS"
