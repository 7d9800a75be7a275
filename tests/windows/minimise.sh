#!/bin/bash
# A minimised window holds the frame loop (no frames, next to no processor
# time); restored and active again, frames run. Restored while it stayed the
# active window (minimised as the program's only window, restored from the
# taskbar), the WM_SIZE of the restoring is the only message: the loop runs
# again on it alone.
#   $1 = the unpacked tree, $2 = the frame-check build of the game,
#   $3 = quillmere_window_probe.exe
. "$(dirname "$0")/lib.sh"
use_frame_check_build "$2"
PROBE=$(realpath "$3")

start_x
start_wm
start_game
wait_window
measure_running shown

xdotool windowminimize --sync "$WID"
check_held minimised

xdotool windowactivate --sync "$WID"
check_resumed "activated again"

# The pointer outside the window, where the window tracks it no more (wine
# looks for its leaving on a timer, whose messages would end any hold).
xdotool mousemove 799 599
until_true picture_changes || fail "the game does not run with the pointer outside"
measure_running "active, the pointer outside"
WINEDEBUG=-all wine "$PROBE" size minimised || fail "the probe could not minimise the window"
check_held "minimised while active"
WINEDEBUG=-all wine "$PROBE" size restored || fail "the probe could not restore the window"
check_resumed "restored while active, no activation message"
echo "PASS"
