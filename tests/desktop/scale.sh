#!/bin/bash
# The window opens at the desktop's whole scale: 800 x 600 under
# "Xft.dpi: 192" in the X resources (as xrdb and desktops set it), the frame
# shown at twice its size, crisp; 400 x 300 at 96 dpi; GDK_SCALE=2 wins over
# the resources. It carries the game's 64 x 64 icon (_NET_WM_ICON, pixel for
# pixel the installed icon of that size).
#   $1 = the frame-check build of the game, $2 = the game data folder,
#   $3 = the 64 x 64 icon PNG the build installs
. "$(dirname "$0")/lib.sh"
ICON=$3

start_x 1920x1080x24

# Starts the game with the X resources $1 (and the environment after it),
# checks its window is $2 x $3 and shows the frame.
opens_at() {
    local resources=$1 width=$2 height=$3 info
    shift 3
    printf '%s\n' "$resources" | xrdb -load - || fail "xrdb could not load $resources"
    (cd "$DATA" && exec env "$@" "$GAME") >"$WORK/game.out" 2>"$WORK/game.err" &
    GAME_PID=$!
    wait_window
    info=$(xwininfo -id "$WID")
    echo "$info" | grep -q "^ *Width: $width$" && echo "$info" | grep -q "^ *Height: $height$" ||
        fail "with '$resources' $* the window is not $width x $height: $(echo "$info" | grep -E 'Width|Height' | tr -s ' ')"
    check_frame "'$resources' $*"
    echo "'$resources' $*: ${width} x ${height}, the frame shown at its scale"
}

end_game() {
    kill -TERM "$GAME_PID"
    wait_exit
    [ "$STATUS" = 0 ] || fail "after SIGTERM the status is $STATUS"
}

opens_at 'Xft.dpi: 192' 800 600 -u GDK_SCALE

# The icon: width, height and the ARGB pixels, against the PNG's.
xprop -id "$WID" -notype 32c _NET_WM_ICON | tr -d ' \t' | sed 's/^_NET_WM_ICON=//' | tr ',' '\n' >"$WORK/icon.window"
{
    identify -format '%w\n%h\n' "$ICON"
    convert "$ICON" -depth 8 rgba:- | od -An -v -tu1 | tr -s ' ' '\n' | sed '/^$/d' |
        awk '{ v[NR % 4] = $1 } NR % 4 == 0 { printf "%.0f\n", v[0] * 16777216 + v[1] * 65536 + v[2] * 256 + v[3] }'
} >"$WORK/icon.expected"
[ "$(grep -c '' "$WORK/icon.expected")" = $((2 + 64 * 64)) ] || fail "the icon PNG $ICON is not 64 x 64"
cmp -s "$WORK/icon.window" "$WORK/icon.expected" ||
    fail "the window's icon is not the game's: $(head -c 200 "$WORK/icon.window")"
echo "the window's icon: the game's 64 x 64"
end_game

opens_at 'Xft.dpi: 96' 400 300 -u GDK_SCALE
end_game
opens_at 'Xft.antialias: 1' 400 300 -u GDK_SCALE
end_game
opens_at 'Xft.dpi: 96' 800 600 GDK_SCALE=2
end_game
echo "PASS"
