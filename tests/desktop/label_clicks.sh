#!/bin/bash
# Every click on a practice label takes, at both paces: on a course whose
# menu holds the stage labels 1ステージ and EXステージ, the two are clicked
# in turn, 40 times at the fast pace (an attempt, which rebuilds the menu,
# every fifth frame) and 20 at the normal pace, and every choice is read
# back from the chosen label's colour. One script for both builds:
#   label_clicks.sh tests/desktop/lib.sh GAME DATA       (Linux)
#   label_clicks.sh tests/windows/lib.sh WINDOWS-TREE    (under wine)
lib=$1
shift
. "$lib"

start_display
use_click_course
start_game
wait_window
focus_game
check_label_clicks 20
go_fast
check_label_clicks 40
echo "PASS"
