#!/bin/bash
# The window shows every frame exactly as the game drew it, although only
# what changed is sent to the X server: compared pixel for pixel over many
# frames of a run at both paces, after another window covered part of it
# while it ran, at whole-number scales after resizes, and, on a short course,
# through deaths up to the closing lines. No window manager here, so the
# covering window does not take the focus and the game runs throughout.
# $1 is the frame-check build of the game (quillmere_frame_check).
. "$(dirname "$0")/lib.sh"

# A screen that holds the window at three times its size.
start_x 1400x1000x24
start_game
wait_window
xdotool windowfocus "$WID"
# The pointer rests outside the window, over no control.
xdotool mousemove 1300 950
pass_frame "first exposure"
check_frame "first exposure"

for i in 1 2 3 4 5 6; do
    sleep "0.$((RANDOM % 4 + 1))"
    check_frame "normal pace, check $i"
done

# The fast pace: the toggle, the timeline and the menu change more often.
go_fast
xdotool mousemove 1300 950
for i in 1 2 3 4 5 6 7 8 9 10; do
    sleep "0.$((RANDOM % 4 + 1))"
    check_frame "fast pace, check $i"
done

# Another window over the middle and the status panel, then gone: the part
# it covered is put back although nothing there changed meanwhile.
cover_window
ask_frame
until_true frame_shown || fail "the game showed no frame while covered"
release_frame
uncover_window
pass_frame "uncovered"
check_frame "uncovered"
sleep 0.2
check_frame "uncovered, later"

# Whole-number scales, with bars where the window is not a multiple; the
# window moved to the corner first, so that all of it stays on the screen.
xdotool windowmove "$WID" 0 0
check_sizes 800x600 1000x700 1200x900 450x320 400x300
kill -TERM "$GAME_PID"
wait_exit

# A short course: a spell that cannot be survived at first, so deaths and
# continues come at once, then an easy one; the closing lines follow.
COURSE=$WORK/course
mkdir "$COURSE"
cp "$DATA"/*.png "$DATA"/*.PNG "$DATA"/unit.csv "$COURSE"/
printf '%s\n' '番号,名前,ステージ,強調,読み,気合避け係数,パターン係数,難易度,必要回数' \
    '0,試しの壁,1,1,ためしのかべ,0.98,0.51,99,3' '1,終わりの道,2,0,おわりのみち,0.98,0.51,0,2' |
    iconv -f UTF-8 -t CP932 >"$COURSE/spell.csv"
DATA=$COURSE
start_game
wait_window
xdotool windowfocus "$WID"
go_fast
xdotool mousemove 1300 950
# Frames compared until the closing lines have shown in three of them.
closing=0
closing_shown_thrice() {
    sleep 0.15
    check_frame "short course, check $((CHECKS + 1))"
    # The second closing line, alone in rows 160 to 169.
    [ "$(white_pixels 200x10+20+160)" = 0 ] || closing=$((closing + 1))
    [ "$closing" -ge 3 ]
}
until_true closing_shown_thrice || fail "the closing lines did not show on the short course"
echo "PASS ($CHECKS frames compared)"
