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
info=$(xwininfo -id "$WID")
echo "$info" | grep -q '^ *Width: 800$' || fail "client width is not 800 at 192 DPI: $info"
echo "$info" | grep -q '^ *Height: 600$' || fail "client height is not 600 at 192 DPI: $info"

xdotool windowactivate --sync "$WID"
xdotool mousemove --window "$WID" 736 516
sleep 0.5
window_shot big
convert "$WORK/big.png" -sample 50% "$WORK/normal.png"
convert "$WORK/normal.png" -sample 200% "$WORK/big-again.png"
same_shots big big-again || fail "the picture at scale 2 is not made of 2 x 2 blocks"
check_cells normal 48 3

xdotool click 1
sleep 0.5
window_shot big-fast
convert "$WORK/big-fast.png" -sample 50% "$WORK/fast.png"
check_cells fast 3 20
echo "PASS"
