#!/bin/bash
# A game that cannot make its window tells the player so in a message box
# with the reason, and on standard error; once the box is closed it ends
# with -1 (status 255). The test variant of the game is told not to make its
# window (QUILLMERE_REFUSE_WINDOW), which then fails as Windows fails it.
#   $1 = the unpacked tree, $2 = the frame-check build of the game
#   (quillmere_frame_check.exe), $3 = quillmere_window_probe.exe
. "$(dirname "$0")/lib.sh"
GAME=$(realpath "$2")
PROBE=$(realpath "$3")

start_x
start_wm
export QUILLMERE_REFUSE_WINDOW=1
start_game
text=$(WINEDEBUG=-all wine "$PROBE" message-box 2>&1) || fail "no message box: $text; $(cat "$WORK/game.err")"
echo "$text" | grep -q '^Quillmere could not open its window, so it cannot start\.' ||
    fail "the message box says: $text"
echo "$text" | grep -q '^Windows said: The window could not be made: .' || fail "no reason in the message box: $text"
wait_exit
[ "$STATUS" = 255 ] || fail "after the message box the status is $STATUS, not 255"
without_mark "$WORK/game.err" | grep -q '^quillmere: cannot start: The window could not be made: .' ||
    fail "standard error: $(cat "$WORK/game.err")"
echo "PASS"
