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
    for pid in $GAME_PID; do kill "$pid" 2>/dev/null; wait "$pid" 2>/dev/null; done
    GAME_PID=""
    drop_wine_prefix
    desktop_cleanup
}

# Started in its folder, as a double-click in Explorer starts it. $! is the
# program itself: wine execs into it.
start_game() {
    (cd "$DATA" && exec wine "$GAME") >"$WORK/game.out" 2>"$WORK/game.err" &
    GAME_PID=$!
}

# Another window, made active: the game's window loses the focus. It stands
# in the screen's far corner, clear of the game's window.
OTHER_WID=""
activate_other_window() {
    if [ -z "$OTHER_WID" ]; then
        xmessage -geometry 120x40+670+550 -name other "another window" &
        for _ in $(seq 100); do
            OTHER_WID=$(xdotool search --onlyvisible --classname '^other$' 2>/dev/null | head -n 1)
            [ -n "$OTHER_WID" ] && break
            sleep 0.05
        done
        [ -n "$OTHER_WID" ] || fail "the other window did not appear"
    fi
    xdotool windowactivate --sync "$OTHER_WID"
}

# Processor time, in nanoseconds (the scheduler's accounting, finer than
# clock ticks), of the given processes with all their threads.
cpu_ns() {
    local pid
    for pid in "$@"; do cat /proc/"$pid"/task/*/schedstat 2>/dev/null; done | awk '{sum += $1} END {printf "%d\n", sum}'
}
# The wineserver of this test's prefix, which carries the game's messages.
wineserver_pids() {
    local p
    for p in $(pgrep -x 'wineserver(64)?' 2>/dev/null); do
        tr '\0' '\n' <"/proc/$p/environ" 2>/dev/null | grep -qx "WINEPREFIX=$WINEPREFIX" && echo "$p"
    done
}

# During the next $1 seconds: processor nanoseconds of the game (CPU) and
# of its wineserver (SERVER_CPU), and sleeps of the game's thread (SLEEPS).
measure_during() {
    local servers cpu0 server0 sleeps0
    servers=$(wineserver_pids)
    cpu0=$(cpu_ns "$GAME_PID")
    server0=$(cpu_ns $servers)
    sleeps0=$(sleeps)
    sleep "$1"
    CPU=$(($(cpu_ns "$GAME_PID") - cpu0))
    SERVER_CPU=$(($(cpu_ns $servers) - server0))
    SLEEPS=$(($(sleeps) - sleeps0))
}

# Starts the game under openbox and measures 1.5 s of it running: sets
# RUNNING_CPU, RUNNING_SERVER and RUNNING_SLEEPS. Each frame ends in a wait
# for the next one: at 60 frames a second, dozens of sleeps a second.
start_running_game() {
    start_x
    start_wm
    start_game
    wait_window
    measure_during 1.5
    RUNNING_CPU=$CPU
    RUNNING_SERVER=$SERVER_CPU
    RUNNING_SLEEPS=$SLEEPS
    [ "$RUNNING_SLEEPS" -ge 45 ] || fail "running: only $RUNNING_SLEEPS sleeps in 1.5 s"
}
