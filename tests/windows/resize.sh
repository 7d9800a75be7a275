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
sleep 0.5
info=$(xwininfo -id "$WID")
echo "$info" | grep -q '^ *Width: 850$' && echo "$info" | grep -q '^ *Height: 650$' ||
    fail "the window was not resized to 850 x 650: $info"

xdotool mousemove --window "$WID" $((25 + 736)) $((25 + 516))
sleep 0.5
window_shot big
convert "$WORK/big.png" -crop 800x600+25+25 +repage "$WORK/picture.png"
convert "$WORK/picture.png" -sample 50% "$WORK/normal.png"
convert "$WORK/normal.png" -sample 200% "$WORK/picture-again.png"
same_shots picture picture-again || fail "the picture at scale 2 is not made of 2 x 2 blocks"
check_cells normal 48 3
# The bars around the picture are black.
for bar in 850x25+0+0 850x25+0+625 25x600+0+25 25x600+825+25; do
    [ "$(convert "$WORK/big.png" -crop "$bar" +repage -format '%[fx:maxima.intensity]' info:)" = 0 ] ||
        fail "the bar $bar is not black"
done

xdotool click 1
sleep 0.5
window_shot big-fast
convert "$WORK/big-fast.png" -crop 800x600+25+25 +repage -sample 50% "$WORK/fast.png"
check_cells fast 3 20
echo "PASS"
