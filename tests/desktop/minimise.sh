#!/bin/bash
# A minimised window holds the frame loop; activated again, frames run.
. "$(dirname "$0")/lib.sh"

start_x
start_wm
start_game
wait_window

running=$(sleeps_during 1)
[ "$running" -ge 30 ] || fail "shown: only $running sleeps in a second"

xdotool windowminimize "$WID"
sleep 0.5
held=$(sleeps_during 1.5)
[ "$held" -le 3 ] || fail "minimised: $held sleeps in 1.5 s, the loop did not hold"

xdotool windowactivate "$WID"
sleep 0.3
resumed=$(sleeps_during 1)
[ "$resumed" -ge 30 ] || fail "activated again: only $resumed sleeps in a second"
echo "PASS"
