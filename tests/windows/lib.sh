# Shared by the Windows desktop tests: the Linux desktop tests' helpers
# (private Xvfb, openbox, screenshots, cleanup), with the game started
# under wine from the unpacked tree. Each test sources this file with
#   $1 = the unpacked tree (quillmere.exe with the course beside it).
# shellcheck shell=bash

TREE=$(realpath "$1")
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

# Processor time of the game (all its threads) and of the prefix's
# wineserver, which carries its messages, in nanoseconds (the scheduler's
# accounting, finer than clock ticks).
wineserver_pids() {
    local p
    for p in $(pgrep -x wineserver 2>/dev/null); do
        tr '\0' '\n' <"/proc/$p/environ" 2>/dev/null | grep -qx "WINEPREFIX=$WINEPREFIX" && echo "$p"
    done
}
cpu_ns() {
    local pid
    for pid in $GAME_PID $(wineserver_pids); do cat /proc/"$pid"/task/*/schedstat 2>/dev/null; done |
        awk '{sum += $1} END {printf "%d\n", sum}'
}

# Processor nanoseconds and sleeps of the game's thread during the next $1
# seconds; sets CPU and SLEEPS.
measure_during() {
    local cpu0 sleeps0
    cpu0=$(cpu_ns)
    sleeps0=$(sleeps)
    sleep "$1"
    CPU=$(($(cpu_ns) - cpu0))
    SLEEPS=$(($(sleeps) - sleeps0))
}
