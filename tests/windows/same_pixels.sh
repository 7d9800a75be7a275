#!/bin/bash
# The Windows build draws what the Linux build draws: the status panel and
# the first row of practice labels, shot in the first second of a run
# (before the first attempt, so both show the same state) and held there
# by taking the focus away, are the same pixel for pixel in both windows.
#   $1 = the unpacked tree, $2 = the Linux build's quillmere, $3 = gamedata
. "$(dirname "$0")/lib.sh"
LINUX_GAME=$(realpath "$2")
LINUX_DATA=$(realpath "$3")

start_x
start_wm
# The pointer rests outside both windows: nothing is drawn hovered.
xdotool mousemove 790 590

# Waits until the game's window shows the status panel (its background is
# not black at (5, 225)), takes the focus away at once, and shoots the
# held picture as $1.
shoot_held_start() {
    for _ in $(seq 100); do
        window_shot probe
        [ "$(convert "$WORK/probe.png" -format '%[hex:p{5,225}]' info:)" != 000000 ] && break
        sleep 0.02
    done
    activate_other_window
    sleep 0.3
    window_shot "$1"
    for part in "400x80+0+220 panel" "400x10+0+40 labels"; do
        convert "$WORK/$1.png" -crop "${part% *}" +repage "$WORK/$1-${part#* }.png"
    done
}

start_game
wait_window
xdotool windowmove "$WID" 0 0
shoot_held_start windows
wmctrl -c Quillmere
wait_exit
[ "$STATUS" = 0 ] || fail "the Windows game, closed, ended with status $STATUS: $(tail -n 5 "$WORK/game.err")"

(cd "$LINUX_DATA" && exec "$LINUX_GAME") >"$WORK/game.out" 2>"$WORK/game.err" &
GAME_PID=$!
wait_window
xdotool windowmove "$WID" 0 0
shoot_held_start linux

[ "$(convert "$WORK/linux-labels.png" -format '%[fx:maxima.intensity > 0]' info:)" = 1 ] ||
    fail "the Linux window shows no practice label to compare"
for part in panel labels; do
    same_shots "windows-$part" "linux-$part" ||
        fail "the $part differs from the Linux build's in $(compare -metric AE "$WORK/windows-$part.png" "$WORK/linux-$part.png" null: 2>&1) pixels"
done
echo "PASS"
