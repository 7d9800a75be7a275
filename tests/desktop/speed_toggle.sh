#!/bin/bash
# As a user sees it: the attempt timeline's cells are 48 pixels wide at the
# start; a click on the speed toggle makes them 3 wide and shows the other
# toggle picture; a second click brings back 48 and the first picture.
. "$(dirname "$0")/lib.sh"

# Runs of timeline colour along the upper bar (window row 197) from x 130
# on, so that the walker in front of the first cells is left out. A run cut
# by x 130 or by the right edge is left out too. Prints "start-end" per run.
bar_runs() {
    convert "$WORK/$1.png" -crop 270x1+130+197 +repage txt:- |
        awk -F'[,:]' 'NR > 1 {
            x = $1 + 130
            bar = ($0 ~ /#FF4040/ || $0 ~ /#80FF40/)
            # A run already under way at x 130 is cut: left out.
            if (bar && !inrun) { start = x; inrun = 1; cut = (x == 130) }
            if (!bar && inrun) { if (!cut) printf "%d-%d\n", start, x - 1; inrun = 0 }
        }'
}

# Checks that every complete cell is $2 pixels wide with 2-pixel gaps, and
# that there are at least $3 of them.
check_cells() {
    local runs count=0 previous_end="" start end
    runs=$(bar_runs "$1")
    for run in $runs; do
        start=${run%-*}
        end=${run#*-}
        [ $((end - start + 1)) = "$2" ] || fail "$1: a cell at $run is not $2 pixels wide (cells: $(echo $runs))"
        [ -z "$previous_end" ] || [ $((start - previous_end)) = 3 ] || fail "$1: gap before $run is not 2 pixels"
        previous_end=$end
        count=$((count + 1))
    done
    [ "$count" -ge "$3" ] || fail "$1: only $count complete cells of width $2 (cells: $(echo $runs))"
}

# The toggle's 16 x 16 picture at (360, 250).
toggle_picture() {
    convert "$WORK/$1.png" -crop 16x16+360+250 +repage "$WORK/$1-toggle.png"
}

start_x
start_game
wait_window
xdotool windowfocus "$WID"
# Rest the pointer on the toggle, so that every screenshot shows the toggle
# as it looks under the pointer.
xdotool mousemove --window "$WID" 368 258
sleep 0.5

window_shot() {
    import -window "$WID" "$WORK/$1.png"
}

window_shot normal
check_cells normal 48 3
toggle_picture normal

xdotool click 1
sleep 0.5
window_shot fast
check_cells fast 3 20
toggle_picture fast
same_shots normal-toggle fast-toggle && fail "the toggle shows the same picture after the click"

xdotool click 1
sleep 0.5
window_shot normal-again
check_cells normal-again 48 3
toggle_picture normal-again
same_shots normal-toggle normal-again-toggle || fail "the toggle does not show its first picture again"
echo "PASS"
