#!/bin/bash
# The window opens at once, titled Quillmere, with a 400 x 300 drawing area;
# closing it through the window manager, or a SIGTERM, ends the game with
# status 0.
. "$(dirname "$0")/lib.sh"

start_x
start_wm
start_game
wait_window

info=$(xwininfo -name Quillmere) || fail "xwininfo finds no window named Quillmere"
echo "$info" | grep -q '^ *Width: 400$' || fail "window width is not 400: $info"
echo "$info" | grep -q '^ *Height: 300$' || fail "window height is not 300: $info"
# The UTF-8 title the window manager shows.
xprop -id "$WID" _NET_WM_NAME | grep -q '= "Quillmere"$' || fail "title: $(xprop -id "$WID" _NET_WM_NAME)"

wmctrl -c Quillmere || fail "wmctrl could not close the window"
wait_exit
[ "$STATUS" = 0 ] || fail "after closing the window the status is $STATUS: $(cat "$WORK/game.err")"

start_game
wait_window
kill -TERM "$GAME_PID"
wait_exit
[ "$STATUS" = 0 ] || fail "after SIGTERM the status is $STATUS"
echo "PASS"
