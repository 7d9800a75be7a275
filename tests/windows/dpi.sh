#!/bin/bash
# At a display scale of 200 % (192 DPI, set in wine's registry) the window
# opens at twice the size, 800 x 600, the picture crisp (every pixel a 2 x 2
# block), and a click at twice the speed toggle's place works: the mouse is
# mapped back to drawing-area pixels.
. "$(dirname "$0")/lib.sh"

env -u DISPLAY wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d 192 /f >/dev/null 2>&1 ||
    fail "cannot set the display scale in the prefix"
wineserver -w

start_x 1280x1024x24
start_wm
start_game
wait_window
client_size_is 800 600 || fail "the client area is not 800 x 600 at 192 DPI: $(xwininfo -id "$WID")"

xdotool windowactivate --sync "$WID"
xdotool mousemove --window "$WID" 736 516
until_true scaled_cells_shown big 800x600+0+0 48 3 || fail "at scale 2: $CELLS_PROBLEM"
convert "$WORK/big-normal.png" -sample 200% "$WORK/big-again.png"
same_shots big big-again || fail "the picture at scale 2 is not made of 2 x 2 blocks"

xdotool click 1
until_true scaled_cells_shown big-fast 800x600+0+0 3 20 || fail "after a click at twice the toggle's place: $CELLS_PROBLEM"
echo "PASS"
