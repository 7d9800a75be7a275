#!/bin/bash
# With no display the platform cannot start: status 255, and no table file
# is even looked at. A second run with a display shows that the trace does
# see the tables being opened.
. "$(dirname "$0")/lib.sh"

tables='"[^"]*(spell|unit)\.csv"'

(cd "$DATA" && env -u DISPLAY -u WAYLAND_DISPLAY timeout 20 strace -f -qq -e trace=%file -o "$WORK/nodisplay.trace" "$GAME") \
    >/dev/null 2>"$WORK/game.err"
status=$?
[ "$status" = 255 ] || fail "with no display the status is $status, not 255"
grep -Eq "$tables" "$WORK/nodisplay.trace" && fail "a table file was opened: $(grep -E "$tables" "$WORK/nodisplay.trace")"

start_x
(cd "$DATA" && exec strace -f -qq -e trace=%file -o "$WORK/display.trace" "$GAME") >/dev/null 2>&1 &
GAME_PID=$!
wait_window
# The window's own process, strace's child: SIGTERM to strace would only
# detach it.
kill -TERM "$(xdotool getwindowpid "$WID")"
wait_exit
[ "$STATUS" = 0 ] || fail "the traced game with a display ended with status $STATUS"
grep -Eq "openat\(.*\"spell\.csv\"" "$WORK/display.trace" || fail "the trace of a normal start shows no spell.csv"
echo "PASS"
