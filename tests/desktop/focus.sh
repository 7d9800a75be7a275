#!/bin/bash
# While the window has no focus the frame loop holds: no frames, the picture
# stands still; with focus back, frames run again. Without a window manager,
# focusing the root window takes the focus away.
. "$(dirname "$0")/lib.sh"

start_x
start_game
wait_window

# About two sleeps a frame at 60 frames a second when running.
running=$(sleeps_during 1)
[ "$running" -ge 30 ] || fail "focused: only $running sleeps in a second"

xdotool windowfocus "$(xwininfo -root | awk '/Window id:/ {print $4}')"
sleep 0.5
shot unfocused1
held=$(sleeps_during 1.5)
shot unfocused2
[ "$held" -le 3 ] || fail "unfocused: $held sleeps in 1.5 s, the loop did not hold"
same_shots unfocused1 unfocused2 || fail "unfocused: the picture changed"

xdotool windowfocus "$WID"
sleep 0.3
shot focused1
resumed=$(sleeps_during 1)
shot focused2
[ "$resumed" -ge 30 ] || fail "focused again: only $resumed sleeps in a second"
same_shots focused1 focused2 && fail "focused again: the picture stands still"
echo "PASS"
