#!/bin/bash
# Measures the Windows build under wine on a private Xvfb with openbox,
# beside the Linux build on the same X server and beside a minimal Win32
# loop: CPU seconds per wall-clock second of the focused window (the
# program's threads, and for the wine programs the wineserver as well), the
# frame rate and the frame-time p50/p99 at 60 Hz, and the time from start to
# the first presented frame; and the CPU of the program and of the
# wineserver while another window is active (the game's loop is held then;
# what remains is wine's own timers). Rounds are interleaved, so that the load of a
# busy machine falls on all three alike. Prints figures; passes or fails
# nothing.
#
# Usage: cpu.sh WINDOWS_FRAME_REPORT.exe MINIMAL_WIN32.exe LINUX_FRAME_REPORT GAMEDATA [SECONDS] [ROUNDS]
set -u

WIN_GAME=$(realpath "$1")
WIN_MINIMAL=$(realpath "$2")
LINUX_GAME=$(realpath "$3")
DATA=$(realpath "$4")
SECONDS_MEASURED=${5:-5}
ROUNDS=${6:-3}
WORK=$(mktemp -d "${TMPDIR:-/tmp}/quillmere-bench-windows.XXXXXX")
XVFB_PID=""
WM_PID=""
PID=""
export WINEDEBUG=-all
export WINEDLLOVERRIDES="winemenubuilder.exe=d;mscoree=d;mshtml=d"
export WINEPREFIX=$WORK/prefix

cleanup() {
    [ -n "$PID" ] && kill "$PID" 2>/dev/null && wait "$PID" 2>/dev/null
    wineserver -k 2>/dev/null
    wineserver -w 2>/dev/null
    for pid in ${OTHER_PID:-} $WM_PID $XVFB_PID; do kill "$pid" 2>/dev/null && wait "$pid" 2>/dev/null; done
    rm -rf "$WORK"
}
trap cleanup EXIT

echo "Making a fresh wine prefix..." >&2
env -u DISPLAY wineboot --init >/dev/null 2>&1 || { echo "wineboot failed" >&2; exit 1; }

Xvfb -displayfd 3 -noreset -nolisten tcp -screen 0 800x600x24 3>"$WORK/display" >/dev/null 2>&1 &
XVFB_PID=$!
for _ in $(seq 100); do [ -s "$WORK/display" ] && break; sleep 0.05; done
export DISPLAY=":$(cat "$WORK/display")"
openbox --startup "touch $WORK/wm-ready" >/dev/null 2>&1 &
WM_PID=$!
for _ in $(seq 200); do [ -e "$WORK/wm-ready" ] && break; sleep 0.05; done

# Prints the id of the first visible window that xdotool search finds with
# the option $1 and pattern $2, once there is one (at most 10 s).
find_window() {
    local wid=""
    for _ in $(seq 400); do
        wid=$(xdotool search --onlyvisible "$1" "$2" 2>/dev/null | head -n 1)
        [ -n "$wid" ] && break
        sleep 0.025
    done
    echo "$wid"
}

# Another window, activated to take the focus from the measured one.
xmessage -geometry 120x40+670+550 -name other "another window" >/dev/null 2>&1 &
OTHER_PID=$!
OTHER_WID=$(find_window --classname '^other$')

now_ns() { date +%s%N; }
# CPU time of processes, all their threads, in nanoseconds (scheduler
# accounting, finer than clock ticks).
cpu_ns() {
    for pid in "$@"; do cat /proc/"$pid"/task/*/schedstat 2>/dev/null; done | awk '{sum += $1} END {printf "%d\n", sum}'
}
wineserver_pid() {
    local p
    for p in $(pgrep -x 'wineserver(64)?'); do
        tr '\0' '\n' <"/proc/$p/environ" 2>/dev/null | grep -qx "WINEPREFIX=$WINEPREFIX" && echo "$p"
    done
}

# Starts a program in the data folder and waits for its window named $2.
# $1: linux or wine.
launch() {
    local kind=$1 name=$2 program=$3
    if [ "$kind" = wine ]; then
        (cd "$DATA" && exec wine "$program") >/dev/null 2>"$WORK/stderr" &
    else
        (cd "$DATA" && exec "$program") >/dev/null 2>"$WORK/stderr" &
    fi
    PID=$!
    WID=$(find_window --name "^$name\$")
    [ -n "$WID" ] || { echo "no window named $name" >&2; exit 1; }
}

# Closes the window (WM_CLOSE, or the SDL quit event) and waits for the end.
stop() {
    wmctrl -i -c "$WID" 2>/dev/null
    for _ in $(seq 200); do kill -0 "$PID" 2>/dev/null || break; sleep 0.05; done
    kill "$PID" 2>/dev/null
    wait "$PID" 2>/dev/null
    PID=""
}

# p50 and p99 in ms of the frame intervals on stderr, and the frame rate.
frame_figures() {
    grep '^frame-ns' "$WORK/stderr" | awk '{print $2}' | sort -n |
        awk '{v[NR] = $1} END {
            if (NR == 0) { print "- - -"; exit }
            p50 = v[int((NR - 1) * 0.50) + 1]; p99 = v[int((NR - 1) * 0.99) + 1]
            printf "%.2f %.2f %d\n", p50 / 1e6, p99 / 1e6, NR
        }'
}

# One measured run: focused, one second to settle, SECONDS_MEASURED
# measured. Appends "cpu server xvfb fps p50 p99" to the file $WORK/$label.
measure() {
    local label=$1 kind=$2 name=$3 program=$4 server="" wall0 wall1 own0 own1 srv0 srv1 x0 x1
    launch "$kind" "$name" "$program"
    xdotool windowactivate "$WID" 2>/dev/null
    sleep 1
    [ "$kind" = wine ] && server=$(wineserver_pid)
    wall0=$(now_ns); own0=$(cpu_ns "$PID"); srv0=$(cpu_ns $server); x0=$(cpu_ns "$XVFB_PID")
    sleep "$SECONDS_MEASURED"
    wall1=$(now_ns); own1=$(cpu_ns "$PID"); srv1=$(cpu_ns $server); x1=$(cpu_ns "$XVFB_PID")
    stop
    read -r p50 p99 frames < <(frame_figures)
    grep '^pacing' "$WORK/stderr" >"$WORK/$label.pacing"
    fps=$(grep '^frames' "$WORK/stderr" | sed 's/.*: \([0-9.]*\) fps.*/\1/')
    awk -v o=$((own1 - own0)) -v s=$((srv1 - srv0)) -v x=$((x1 - x0)) -v w=$((wall1 - wall0)) \
        -v fps="${fps:--}" -v p50="$p50" -v p99="$p99" \
        'BEGIN {printf "%.4f %.4f %.4f %s %s %s\n", o / w, s / w, x / w, fps, p50, p99}' >>"$WORK/$label"
}

# One run with another window active from its start on (the game's loop
# held), one second to settle, SECONDS_MEASURED measured. Appends "cpu
# server" to the file $WORK/$label-inactive.
measure_inactive() {
    local label=$1 kind=$2 name=$3 program=$4 server="" wall0 wall1 own0 own1 srv0 srv1
    launch "$kind" "$name" "$program"
    xdotool windowactivate "$OTHER_WID" 2>/dev/null
    sleep 1
    [ "$kind" = wine ] && server=$(wineserver_pid)
    wall0=$(now_ns); own0=$(cpu_ns "$PID"); srv0=$(cpu_ns $server)
    sleep "$SECONDS_MEASURED"
    wall1=$(now_ns); own1=$(cpu_ns "$PID"); srv1=$(cpu_ns $server)
    stop
    awk -v o=$((own1 - own0)) -v s=$((srv1 - srv0)) -v w=$((wall1 - wall0)) \
        'BEGIN {printf "%.5f %.5f\n", o / w, s / w}' >>"$WORK/$label-inactive"
}

median_col() { awk -v c="$2" '{print $c}' "$WORK/$1" | sort -n | awk '{v[NR] = $1} END {print v[int((NR + 1) / 2)]}'; }

echo "At 60 Hz, focused, ${SECONDS_MEASURED} s each, $ROUNDS interleaved rounds (medians); Xvfb $DISPLAY with openbox"
for round in $(seq "$ROUNDS"); do
    echo "  round $round" >&2
    measure linux linux Quillmere "$LINUX_GAME"
    measure windows wine Quillmere "$WIN_GAME"
    measure minimal wine minimal "$WIN_MINIMAL"
    measure_inactive linux linux Quillmere "$LINUX_GAME"
    measure_inactive windows wine Quillmere "$WIN_GAME"
    measure_inactive minimal wine minimal "$WIN_MINIMAL"
done
printf "  %-34s %9s %11s %9s %7s %8s %8s\n" "" "CPU s/s" "wineserver" "Xvfb" "fps" "p50 ms" "p99 ms"
for label in linux windows minimal; do
    case $label in
        linux) title="Linux build (SDL2)" ;;
        windows) title="Windows build under wine" ;;
        minimal) title="minimal Win32 loop under wine" ;;
    esac
    printf "  %-34s %9s %11s %9s %7s %8s %8s\n" "$title" "$(median_col $label 1)" \
        "$([ $label = linux ] && echo - || median_col $label 2)" "$(median_col $label 3)" \
        "$(median_col $label 4)" "$(median_col $label 5)" "$(median_col $label 6)"
done
echo "  the Windows build's $(cat "$WORK/windows.pacing")"
echo "Another window active, ${SECONDS_MEASURED} s each (medians): CPU s/s of the program and of the wineserver"
for label in linux windows minimal; do
    printf "  %-34s %9s %11s\n" "$label" "$(median_col $label-inactive 1)" \
        "$([ $label = linux ] && echo - || median_col $label-inactive 2)"
done

ms_since() {
    awk -v label="$1" -v s="$2" '$1 == label {
        split($2, t, ".")
        printf "%.0f", ((t[1] - substr(s, 1, 10)) * 1e9 + (t[2] - substr(s, 11))) / 1e6
    }' "$WORK/stderr"
}
median() { echo "$@" | tr ' ' '\n' | sort -n | awk '{v[NR] = $1} END {print v[int((NR + 1) / 2)]}'; }

echo "From start to the first presented frame, ms (5 starts each, interleaved; wine in a running wineserver)"
declare -A starts
for _ in 1 2 3 4 5; do
    for entry in "linux:Quillmere:$LINUX_GAME" "windows:Quillmere:$WIN_GAME" "minimal:minimal:$WIN_MINIMAL"; do
        label=${entry%%:*}
        rest=${entry#*:}
        name=${rest%%:*}
        program=${rest#*:}
        kind=wine
        [ "$label" = linux ] && kind=linux
        start=$(now_ns)
        launch "$kind" "$name" "$program"
        for _ in $(seq 400); do grep -q '^first-frame-realtime' "$WORK/stderr" && break; sleep 0.01; done
        starts[$label]="${starts[$label]:-} $(ms_since first-frame-realtime "$start")"
        stop
    done
done
for label in linux windows minimal; do
    echo "  $label:${starts[$label]}  (median $(median ${starts[$label]}))"
done
