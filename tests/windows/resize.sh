#!/bin/bash
# Resized to 850 x 650 the window shows the picture at the largest whole
# scale that fits, 2, centred on black (800 x 600 at (25, 25)), crisp, and a
# click at the toggle's place in the scaled picture works.
. "$(dirname "$0")/lib.sh"

start_x 1280x1024x24
start_wm
start_game
wait_window
xdotool windowactivate --sync "$WID"
xdotool windowsize --sync "$WID" 850 650
until_true client_size_is 850 650 || fail "the window was not resized to 850 x 650: $(xwininfo -id "$WID")"

xdotool mousemove --window "$WID" $((25 + 736)) $((25 + 516))
until_true scaled_cells_shown big 800x600+25+25 48 3 || fail "at scale 2: $CELLS_PROBLEM"
convert "$WORK/big.png" -crop 800x600+25+25 +repage "$WORK/picture.png"
convert "$WORK/big-normal.png" -sample 200% "$WORK/picture-again.png"
same_shots picture picture-again || fail "the picture at scale 2 is not made of 2 x 2 blocks"
# The bars around the picture are black.
for bar in 850x25+0+0 850x25+0+625 25x600+0+25 25x600+825+25; do
    [ "$(convert "$WORK/big.png" -crop "$bar" +repage -format '%[fx:maxima.intensity]' info:)" = 0 ] ||
        fail "the bar $bar is not black"
done

xdotool click 1
until_true scaled_cells_shown big-fast 800x600+25+25 3 20 || fail "after a click at the toggle's scaled place: $CELLS_PROBLEM"
echo "PASS"
