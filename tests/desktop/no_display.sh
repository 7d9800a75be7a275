#!/bin/bash
# With no display the platform cannot start: status 255, one line of the
# game's own on standard error saying why, and no table file is even looked
# at. A second run with a display shows that the trace does
# see the tables being opened.
. "$(dirname "$0")/lib.sh"

tables='"[^"]*(spell|unit)\.csv"'

(cd "$DATA" && env -u DISPLAY -u WAYLAND_DISPLAY timeout 20 strace -f -qq -e trace=%file -o "$WORK/nodisplay.trace" "$GAME") \
    >/dev/null 2>"$WORK/game.err"
status=$?
[ "$status" = 255 ] || fail "with no display the status is $status, not 255"
grep -Eq "$tables" "$WORK/nodisplay.trace" && fail "a table file was opened: $(grep -E "$tables" "$WORK/nodisplay.trace")"
# One line of the game's own says why (a library may add its own lines).
said=$(grep '^quillmere: ' "$WORK/game.err")
[ "$said" = "quillmere: cannot open the window: there is no display (neither DISPLAY nor WAYLAND_DISPLAY is set)" ] ||
    fail "with no display the game said: $(cat "$WORK/game.err")"

# A Wayland display named, without the XDG_RUNTIME_DIR its socket is in
# (libwayland complains in a line of its own), and an X display that is not
# there: status 255 and the game's line naming them.
(cd "$DATA" && env -u DISPLAY -u XDG_RUNTIME_DIR WAYLAND_DISPLAY=wayland-0 timeout 20 "$GAME") >/dev/null 2>"$WORK/game.err"
status=$?
[ "$status" = 255 ] || fail "with WAYLAND_DISPLAY and no XDG_RUNTIME_DIR the status is $status, not 255"
said=$(grep '^quillmere: ' "$WORK/game.err")
[ "$said" = "quillmere: cannot open the window: no display can be reached at WAYLAND_DISPLAY=wayland-0 (XDG_RUNTIME_DIR is not set)" ] ||
    fail "with WAYLAND_DISPLAY and no XDG_RUNTIME_DIR the game said: $(cat "$WORK/game.err")"
(cd "$DATA" && env -u WAYLAND_DISPLAY DISPLAY=:65000 timeout 20 "$GAME") >/dev/null 2>"$WORK/game.err"
status=$?
[ "$status" = 255 ] || fail "with DISPLAY=:65000 the status is $status, not 255"
[ "$(grep '^quillmere: ' "$WORK/game.err")" = "quillmere: cannot open the window: no display can be reached at DISPLAY=:65000" ] ||
    fail "with DISPLAY=:65000 the game said: $(cat "$WORK/game.err")"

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
