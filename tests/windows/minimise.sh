#!/bin/bash
# A minimised window holds the frame loop (next to no processor time);
# restored and active again, frames run.
. "$(dirname "$0")/lib.sh"

start_x
start_wm
start_game
wait_window

measure_during 1.5
running_cpu=$CPU
[ "$SLEEPS" -ge 45 ] || fail "shown: only $SLEEPS sleeps in 1.5 s"

xdotool windowminimize --sync "$WID"
sleep 0.5
measure_during 1.5
echo "shown: $running_cpu ns; minimised: $CPU ns (wineserver $SERVER_CPU ns); 1.5 s each"
[ "$CPU" -le 3000000 ] && [ $((CPU * 10)) -le "$running_cpu" ] ||
    fail "minimised: $CPU ns of processor time against $running_cpu while shown"

xdotool windowactivate --sync "$WID"
sleep 0.3
measure_during 1
[ "$SLEEPS" -ge 30 ] && [ $((CPU * 10)) -ge "$running_cpu" ] ||
    fail "activated again: only $SLEEPS sleeps and $CPU ns in a second"
echo "PASS"
