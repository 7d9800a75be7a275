#!/bin/bash
# With no display no window can be made: the GUI entry returns -1 (status
# 255) and no table file is even looked at. A second run with a display
# shows that the trace does see the tables being opened. The trace is
# wine's own, of every file name the program resolves.
. "$(dirname "$0")/lib.sh"

tables='(spell|unit)\.csv'

(cd "$DATA" && env -u DISPLAY WINEDEBUG=-all,+file timeout 30 wine "$GAME") >/dev/null 2>"$WORK/nodisplay.trace"
status=$?
[ "$status" = 255 ] || fail "with no display the status is $status, not 255"
grep -Eq "$tables" "$WORK/nodisplay.trace" && fail "a table file was opened: $(grep -E "$tables" "$WORK/nodisplay.trace")"

# A wine desktop started without a display stays so while its wineserver
# runs: the second run gets a fresh copy of the prefix.
drop_wine_prefix
use_wine_prefix "$WORK/prefix"

start_x
start_wm
(cd "$DATA" && WINEDEBUG=-all,+file exec wine "$GAME") >/dev/null 2>"$WORK/display.trace" &
GAME_PID=$!
wait_window
wmctrl -c Quillmere || fail "wmctrl could not close the window"
wait_exit
[ "$STATUS" = 0 ] || fail "the traced game with a display ended with status $STATUS"
grep -Eq 'spell\.csv' "$WORK/display.trace" || fail "the trace of a normal start shows no spell.csv"
echo "PASS"
