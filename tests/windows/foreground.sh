#!/bin/bash
# Shown without the foreground, as when Windows refuses it to a program
# started while the user works in another window (its foreground lock), the
# game holds from the start: no frame, a still picture, next to no
# processor time, although no message has said that its window is inactive
# (it never was active). Once the player activates the window, it runs.
#   $1 = the unpacked tree, $2 = the frame-check build of the game
. "$(dirname "$0")/lib.sh"
use_frame_check_build "$2"

start_x
# A window manager that leaves the focus where it is when a new window
# appears, as Windows does under its foreground lock.
start_wm -e 's|<focusNew>yes</focusNew>|<focusNew>no</focusNew>|'
grep -q '<focusNew>no</focusNew>' "$WORK/openbox-rc.xml" || fail "openbox's rc.xml has no <focusNew> to turn off"
activate_other_window
export QUILLMERE_REFUSE_FOREGROUND=1
start_game
wait_window

until_true picture_still || fail "shown without the foreground: the picture never stood still"
ask_frame
shot held1
held_cpu=$(cpu_during 1.5)
shot held2
frame_shown && fail "shown without the foreground: the game showed a frame"
same_shots held1 held2 || fail "shown without the foreground: the picture changed"

xdotool windowactivate --sync "$WID"
check_resumed "activated"
measure_running "activated"
echo "shown without the foreground: $held_cpu ns of processor time in 1.5 s, running $RUNNING_CPU"
[ $((held_cpu * 10)) -le "$RUNNING_CPU" ] ||
    fail "shown without the foreground: $held_cpu ns of processor time in 1.5 s, more than a tenth of $RUNNING_CPU running"
echo "PASS"
