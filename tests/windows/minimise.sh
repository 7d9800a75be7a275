#!/bin/bash
# A minimised window holds the frame loop (next to no processor time);
# restored and active again, frames run.
. "$(dirname "$0")/lib.sh"

start_running_game

xdotool windowminimize --sync "$WID"
sleep 0.5
measure_during 1.5
echo "shown: $RUNNING_CPU ns; minimised: $CPU ns (wineserver $SERVER_CPU ns); 1.5 s each"
[ "$CPU" -le 3000000 ] && [ $((CPU * 10)) -le "$RUNNING_CPU" ] ||
    fail "minimised: $CPU ns of processor time against $RUNNING_CPU while shown"

xdotool windowactivate --sync "$WID"
sleep 0.3
measure_during 1
[ "$SLEEPS" -ge 30 ] && [ $((CPU * 10)) -ge "$RUNNING_CPU" ] ||
    fail "activated again: only $SLEEPS sleeps and $CPU ns in a second"
echo "PASS"
