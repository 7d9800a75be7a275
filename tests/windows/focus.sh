#!/bin/bash
# While another window has the focus the frame loop holds: no frames (the
# picture stands still), next to no processor time; with the focus back,
# frames run again. And again after the window was clicked and the pointer
# left it: then the activation alone, with no input or paint after it, has
# to end the hold.
. "$(dirname "$0")/lib.sh"

start_running_game

activate_other_window
sleep 0.5
shot inactive1
measure_during 1.5
shot inactive2
echo "active: $RUNNING_SLEEPS sleeps, $RUNNING_CPU ns (wineserver $RUNNING_SERVER ns);" \
    "inactive: $SLEEPS sleeps, $CPU ns (wineserver $SERVER_CPU ns); 1.5 s each"
same_shots inactive1 inactive2 || fail "inactive: the picture changed"
# Wine's own timers wake the waiting thread a few times a second (through
# the wineserver), so the thread's sleeps are no count of frames here; its
# processor time is: a running loop takes twenty times as much.
[ "$CPU" -le 3000000 ] && [ $((CPU * 10)) -le "$RUNNING_CPU" ] ||
    fail "inactive: $CPU ns of processor time against $RUNNING_CPU while active"
[ "$SERVER_CPU" -le 15000000 ] || fail "inactive: the wineserver took $SERVER_CPU ns"

xdotool windowactivate --sync "$WID"
sleep 0.3
shot active1
measure_during 1
shot active2
[ "$SLEEPS" -ge 30 ] || fail "active again: only $SLEEPS sleeps in a second"
same_shots active1 active2 && fail "active again: the picture stands still"

# A click on an empty place of the window (no control there), the pointer
# then outside both windows.
xdotool mousemove --window "$WID" 300 290 click 1 sleep 0.1 mousemove 790 20
sleep 0.3
activate_other_window
sleep 0.5
shot clicked-inactive1
measure_during 1
shot clicked-inactive2
same_shots clicked-inactive1 clicked-inactive2 || fail "inactive after a click: the picture changed"
[ "$CPU" -le 2000000 ] || fail "inactive after a click: $CPU ns of processor time in a second"
xdotool windowactivate --sync "$WID"
sleep 0.3
shot clicked-active1
measure_during 1
shot clicked-active2
[ "$SLEEPS" -ge 30 ] || fail "active again after a click: only $SLEEPS sleeps in a second"
same_shots clicked-active1 clicked-active2 && fail "active again after a click: the picture stands still"
echo "PASS"
