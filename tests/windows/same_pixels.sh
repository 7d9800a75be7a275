#!/bin/bash
# The Windows build draws what the Linux build draws: the status panel and
# the first row of practice labels are the same pixel for pixel in both
# windows. Both play a course made from the shipped one's first spells of
# stages 1 and 2, each passed in one attempt without a hit, so that both
# end in the same state and stand still there however long it took.
#   $1 = the unpacked tree, $2 = the Linux build's quillmere, $3 = gamedata
. "$(dirname "$0")/lib.sh"
LINUX_GAME=$(realpath "$2")
LINUX_DATA=$(realpath "$3")

# The course, in the tables' own Shift-JIS: the header, the first spell of
# stage 1 and of stage 2 (slots 0 and 1), with no coefficients, difficulty
# -100 and one attempt needed.
COURSE=$WORK/course
mkdir "$COURSE"
cp "$LINUX_DATA"/*.png "$LINUX_DATA"/*.PNG "$LINUX_DATA"/unit.csv "$COURSE"/
LC_ALL=C awk -F, 'BEGIN { OFS = FS }
    NR == 1 { print; next }
    !seen[$3]++ && ($3 == 1 || $3 == 2) { $1 = n++; $6 = 0; $7 = 0; $8 = -100; $9 = "1\r"; print }' \
    "$LINUX_DATA/spell.csv" >"$COURSE/spell.csv"
[ "$(grep -c '' "$COURSE/spell.csv")" = 3 ] || fail "the course was not made: $(cat -A "$COURSE/spell.csv")"

start_x
start_wm
# The pointer rests outside both windows: nothing is drawn hovered.
xdotool mousemove 790 590

# The second closing line, alone in rows 160 to 169, shows in a new shot.
closing_shown() {
    window_shot probe
    lit probe 200x10+20+160
}

# Waits until the run in the game's window has ended, and shoots the parts
# compared as $1.
shoot_finished() {
    until_true closing_shown || fail "$1: the run did not end"
    window_shot "$1"
    for part in "400x80+0+220 panel" "400x10+0+40 labels"; do
        convert "$WORK/$1.png" -crop "${part% *}" +repage "$WORK/$1-${part#* }.png"
    done
}

DATA=$COURSE
start_game
wait_window
xdotool windowmove "$WID" 0 0
shoot_finished windows
wmctrl -c Quillmere
wait_exit
[ "$STATUS" = 0 ] || fail "the Windows game, closed, ended with status $STATUS: $(tail -n 5 "$WORK/game.err")"

(cd "$COURSE" && exec "$LINUX_GAME") >"$WORK/game.out" 2>"$WORK/game.err" &
GAME_PID=$!
wait_window
xdotool windowmove "$WID" 0 0
shoot_finished linux

lit linux-labels ||
    fail "the Linux window shows no practice label to compare"
for part in panel labels; do
    same_shots "windows-$part" "linux-$part" ||
        fail "the $part differs from the Linux build's in $(compare -metric AE "$WORK/windows-$part.png" "$WORK/linux-$part.png" null: 2>&1) pixels"
done
echo "PASS"
