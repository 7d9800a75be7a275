#!/bin/bash
# The click on the held window that goes on, with a window manager that
# gives the focus to a clicked window (openbox): on a label it chooses
# nothing; the next click on the label chooses it. One script for both
# builds:
#   held_click.sh tests/desktop/lib.sh GAME DATA       (Linux)
#   held_click.sh tests/windows/lib.sh WINDOWS-TREE    (under wine)
lib=$1
shift
. "$lib"

start_x
start_wm
use_click_course
start_game
wait_window
xdotool windowactivate --sync "$WID"
check_click_that_goes_on
echo "PASS"
