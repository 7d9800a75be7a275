#!/bin/bash
# Measures, under a private Xvfb, the CPU cost of the game's window beside a
# minimal SDL2 program that shows a cleared buffer the same way, the cost
# while the window has no focus, the frame rate and the time from start to
# the first presented frame. Prints figures; passes or fails nothing.
#
# Usage: cpu.sh QUILLMERE QUILLMERE_FRAME_REPORT MINIMAL_SDL GAMEDATA [SECONDS]
set -u

GAME=$(realpath "$1")
REPORT=$(realpath "$2")
MINIMAL=$(realpath "$3")
DATA=$(realpath "$4")
SECONDS_MEASURED=${5:-5}
WORK=$(mktemp -d "${TMPDIR:-/tmp}/quillmere-bench.XXXXXX")
XVFB_PID=""
PID=""

cleanup() {
    [ -n "$PID" ] && kill "$PID" 2>/dev/null && wait "$PID" 2>/dev/null
    [ -n "$XVFB_PID" ] && kill "$XVFB_PID" 2>/dev/null && wait "$XVFB_PID" 2>/dev/null
    rm -rf "$WORK"
}
trap cleanup EXIT

Xvfb -displayfd 3 -noreset -nolisten tcp -screen 0 800x600x24 3>"$WORK/display" >/dev/null 2>&1 &
XVFB_PID=$!
for _ in $(seq 100); do [ -s "$WORK/display" ] && break; sleep 0.05; done
export DISPLAY=":$(cat "$WORK/display")"

now_ns() { date +%s%N; }

# CPU time of a process, all its threads, in nanoseconds (scheduler
# accounting, finer than the clock ticks of /proc/PID/stat).
cpu_ns() {
    cat /proc/"$1"/task/*/schedstat 2>/dev/null | awk '{sum += $1} END {printf "%d\n", sum}'
}
# The same from /proc/PID/stat: utime + stime in clock ticks.
cpu_ticks() {
    sed 's/^.*) //' /proc/"$1"/stat | awk '{print $12 + $13}'
}

wait_window() {
    for _ in $(seq 200); do
        xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -n 1 | grep . && return 0
        sleep 0.05
    done
    echo "no window named $1" >&2
    exit 1
}

# Starts "$@" in the data folder and waits for its window named $1.
launch() {
    local name=$1
    shift
    (cd "$DATA" && exec "$@") >/dev/null 2>"$WORK/stderr" &
    PID=$!
    WID=$(wait_window "$name")
}

stop() {
    kill -TERM "$PID"
    wait "$PID"
    PID=""
}

# CPU seconds per wall-clock second of $PID (and of the X server) over the
# measured interval. Sets RATE, RATE_TICKS and XRATE.
measure() {
    local wall0 cpu0 ticks0 x0 wall1 cpu1 ticks1 x1 hz
    hz=$(getconf CLK_TCK)
    wall0=$(now_ns); cpu0=$(cpu_ns "$PID"); ticks0=$(cpu_ticks "$PID"); x0=$(cpu_ns "$XVFB_PID")
    sleep "$SECONDS_MEASURED"
    wall1=$(now_ns); cpu1=$(cpu_ns "$PID"); ticks1=$(cpu_ticks "$PID"); x1=$(cpu_ns "$XVFB_PID")
    RATE=$(awk -v c=$((cpu1 - cpu0)) -v w=$((wall1 - wall0)) 'BEGIN {printf "%.4f", c / w}')
    RATE_TICKS=$(awk -v c=$((ticks1 - ticks0)) -v hz="$hz" -v w=$((wall1 - wall0)) 'BEGIN {printf "%.4f", c / hz / (w / 1e9)}')
    XRATE=$(awk -v c=$((x1 - x0)) -v w=$((wall1 - wall0)) 'BEGIN {printf "%.4f", c / w}')
}

echo "CPU seconds per wall-clock second, ${SECONDS_MEASURED} s each, 60 Hz, Xvfb $DISPLAY"

launch minimal "$MINIMAL"
sleep 1
measure
minimal=$RATE
printf "  minimal SDL2 program     %s  (/proc/PID/stat ticks: %s; Xvfb meanwhile %s)\n" "$RATE" "$RATE_TICKS" "$XRATE"
stop

launch Quillmere "$GAME"
xdotool windowfocus "$WID"
sleep 1
measure
game=$RATE
printf "  quillmere, focused       %s  (/proc/PID/stat ticks: %s; Xvfb meanwhile %s)\n" "$RATE" "$RATE_TICKS" "$XRATE"
awk -v g="$game" -v m="$minimal" 'BEGIN {printf "  ratio game / minimal     %.2f\n", g / m}'

# Without a window manager, focusing the root window takes the focus away.
xdotool windowfocus "$(xwininfo -root | awk '/Window id:/ {print $4}')"
sleep 0.5
measure
printf "  quillmere, unfocused     %s  (/proc/PID/stat ticks: %s; Xvfb meanwhile %s)\n" "$RATE" "$RATE_TICKS" "$XRATE"
stop

echo "Frame rate (frame-report build, ${SECONDS_MEASURED} s)"
launch Quillmere "$REPORT"
xdotool windowfocus "$WID"
sleep "$SECONDS_MEASURED"
stop
echo "  $(grep '^frames' "$WORK/stderr")"

ms_since() {
    # Seconds and nanoseconds apart: nineteen-digit numbers lose digits in awk.
    awk -v label="$1" -v s="$2" '$1 == label {
        split($2, t, ".")
        printf "%.1f", ((t[1] - substr(s, 1, 10)) * 1e9 + (t[2] - substr(s, 11))) / 1e6
    }' "$WORK/stderr"
}
median() { echo "$@" | tr ' ' '\n' | sort -n | sed -n 3p; }

echo "From start to the window open, the platform ready and the first presented frame (5 starts each)"
open_times=""
ready_times=""
first_times=""
minimal_times=""
for _ in 1 2 3 4 5; do
    for program in "$REPORT" "$MINIMAL"; do
        start=$(now_ns)
        (cd "$DATA" && exec "$program") >/dev/null 2>"$WORK/stderr" &
        PID=$!
        for _ in $(seq 400); do grep -q '^first-frame-realtime' "$WORK/stderr" && break; sleep 0.01; done
        stop
        if [ "$program" = "$REPORT" ]; then
            open_times="$open_times $(ms_since window-open-realtime "$start")"
            ready_times="$ready_times $(ms_since window-ready-realtime "$start")"
            first_times="$first_times $(ms_since first-frame-realtime "$start")"
        else
            minimal_times="$minimal_times $(ms_since first-frame-realtime "$start")"
        fi
    done
done
echo "  quillmere window open,    ms:$open_times  (median $(median $open_times))"
echo "  quillmere platform ready, ms:$ready_times  (median $(median $ready_times))"
echo "  quillmere first frame,    ms:$first_times  (median $(median $first_times))"
echo "  minimal SDL2 first frame, ms:$minimal_times  (median $(median $minimal_times))"
