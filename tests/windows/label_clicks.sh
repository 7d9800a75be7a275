#!/bin/bash
# Every click on a practice label takes, at both paces, under wine: the
# Linux test's course and clicks (40 at the fast pace, 20 at the normal),
# every choice read back from the chosen label's colour.
. "$(dirname "$0")/lib.sh"

start_x
start_wm
use_click_course
start_game
wait_window
xdotool windowactivate --sync "$WID"
check_label_clicks 20
go_fast
check_label_clicks 40
echo "PASS"
