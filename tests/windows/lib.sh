# Shared by the Windows desktop tests: the Linux desktop tests' helpers
# (private Xvfb, openbox, screenshots, cleanup), with the game started
# under wine from the unpacked tree. Each test sources this file with
#   $1 = the unpacked tree (quillmere.exe with the course beside it).
# shellcheck shell=bash

TREE=$(realpath "$1")
# Without MIT-SHM. Over shared memory wine hands the X server a window's
# changed rectangle and goes on drawing into the same memory before the
# server has read it: a screenshot then shows that rectangle from the next
# frame beside the columns of the last one left outside it (the first
# timeline cell a pixel short). With plain XPutImage the pixels are copied
# when wine sends them, and every screenshot shows frames as wine sent them.
XVFB_OPTIONS="-extension MIT-SHM"
. "$(dirname "${BASH_SOURCE[0]}")/../desktop/lib.sh" "$TREE/quillmere.exe" "$TREE"
. "$(dirname "${BASH_SOURCE[0]}")/wine_env.sh"
use_wine_prefix "$WORK/prefix"

# The desktop tests' cleanup, then the wineserver of this test's prefix.
eval "desktop_$(declare -f cleanup)"
cleanup() {
    release_standing_game
    for pid in $GAME_PID; do kill "$pid" 2>/dev/null; wait "$pid" 2>/dev/null; done
    GAME_PID=""
    drop_wine_prefix
    desktop_cleanup
}

# The file $1 without the UTF-8 byte order mark that the game puts first
# into an empty file that its standard error goes to.
without_mark() {
    sed '1s/^\xEF\xBB\xBF//' "$1"
}

# Wine's windows take the focus from a window manager: openbox, and the
# window made active.
start_display() {
    start_x
    start_wm
}
focus_game() { xdotool windowactivate --sync "$WID"; }

# Started in its folder, as a double-click in Explorer starts it. $! is the
# program itself: wine execs into it.
# Wine's own errors are kept in game.err, for a failure to show.
start_game() {
    (cd "$DATA" && WINEDEBUG=-all,err+all exec wine "$GAME") >"$WORK/game.out" 2>"$WORK/game.err" &
    GAME_PID=$!
}

# The game started is the frame-check build $1 (quillmere_frame_check.exe),
# from the tree's folder; it names the frame file as a Windows program does
# (wine's drive Z: is /).
use_frame_check_build() {
    GAME=$(realpath "$1")
    export QUILLMERE_FRAME_FILE="Z:${FRAME//\//\\}"
}

# True when a new shot of the window, $1, shows at scale 2 in the rectangle
# $2 (WxH+X+Y) a picture whose timeline cells, at the picture's own size
# ($1-normal), are as cells_are checks them: $3 pixels wide, at least $4.
scaled_cells_shown() {
    window_shot "$1"
    convert "$WORK/$1.png" -crop "$2" +repage -sample 50% "$WORK/$1-normal.png"
    cells_are "$1-normal" "$3" "$4"
}

# True when the window's client area is $1 x $2 pixels.
client_size_is() {
    local info
    info=$(xwininfo -id "$WID")
    echo "$info" | grep -q "^ *Width: $1$" && echo "$info" | grep -q "^ *Height: $2$"
}
