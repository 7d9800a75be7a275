#!/bin/bash
# Ending the Windows session (log off, shut down) ends the game at once with
# status 0: asked by WM_QUERYENDSESSION it agrees, and on WM_ENDSESSION it
# ends while handling it, as Windows expects of a program that saves nothing
# (the probe sees its call come back unanswered, not a frame later).
#   $1 = the unpacked tree, $2 = quillmere_window_probe.exe
. "$(dirname "$0")/lib.sh"
PROBE=$(realpath "$2")

start_x
start_wm
start_game
wait_window
answer=$(WINEDEBUG=-all wine "$PROBE" end-session 2>&1) || fail "the session end: $answer"
echo "$answer" | grep -q '^WM_QUERYENDSESSION answered 1' || fail "WM_QUERYENDSESSION: $answer"
echo "$answer" | grep -q '^WM_ENDSESSION ended the game while it handled it' || fail "WM_ENDSESSION: $answer"
wait_exit
[ "$STATUS" = 0 ] || fail "after WM_ENDSESSION the status is $STATUS: $(cat "$WORK/game.err")"
echo "$answer"
echo "PASS"
