#!/bin/bash
# The window opens titled Quillmere with a 400 x 300 client area; closing
# it through the window manager (WM_CLOSE) ends the game with status 0.
. "$(dirname "$0")/lib.sh"

start_x
start_wm
start_game
wait_window

# Under a window manager wine's X window is the client area.
info=$(xwininfo -id "$WID") || fail "xwininfo finds no window $WID"
echo "$info" | grep -q '^ *Width: 400$' || fail "client width is not 400: $info"
echo "$info" | grep -q '^ *Height: 300$' || fail "client height is not 300: $info"
# The title as the window manager shows it, from the wide title text.
xprop -id "$WID" _NET_WM_NAME | grep -q '= "Quillmere"$' || fail "title: $(xprop -id "$WID" _NET_WM_NAME)"

wmctrl -c Quillmere || fail "wmctrl could not close the window"
wait_exit
[ "$STATUS" = 0 ] || fail "after closing the window the status is $STATUS: $(cat "$WORK/game.err")"
echo "PASS"
