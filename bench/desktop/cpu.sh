#!/bin/bash
# Measures the CPU cost of the game's window under Xvfb beside the bare SDL2
# loop (bench/desktop/minimal_sdl.cpp), at both paces; then the cost while
# the window has no focus, the frame rate and the time from start to the
# first presented frame. Prints figures; passes or fails nothing.
#
# Every program runs in its own private Xvfb, so the X server's work for
# each one is its own server's CPU time, and each program shares a
# processor of its own with its server (PIN=0: wherever the scheduler puts
# them). All programs run through the same measuring windows, so that load
# from elsewhere on the machine weighs on them alike; every window gives
# each program's ratio to the bare loop, and the figures are medians with
# their range. INTERLEAVED=1 measures the programs in turn instead, one
# running at a time, round after round. CPU time is the scheduler's
# nanosecond accounting (/proc/PID/task/*/schedstat).
#
# Usage: cpu.sh QUILLMERE QUILLMERE_FRAME_REPORT MINIMAL_SDL GAMEDATA [SECONDS [WINDOWS]]
# With BEFORE=/path/to/another/quillmere in the environment, that build is
# measured too, at both paces, in the same windows (a before-and-after).
set -u

GAME=$(realpath "$1")
REPORT=$(realpath "$2")
MINIMAL=$(realpath "$3")
DATA=$(realpath "$4")
SECONDS_MEASURED=${5:-8}
WINDOWS=${6:-5}
WORK=$(mktemp -d "${TMPDIR:-/tmp}/quillmere-bench.XXXXXX")

# The programs measured side by side: name, then the command.
NAMES=(bare-full bare-band bare-none game-normal game-fast)
declare -A COMMAND=(
    [bare-full]="$MINIMAL full"
    [bare-band]="$MINIMAL band"
    [bare-none]="$MINIMAL none"
    [game-normal]="$GAME"
    [game-fast]="$GAME"
)
declare -A WINDOW_NAME=([bare-full]=minimal [bare-band]=minimal [bare-none]=minimal
    [game-normal]=Quillmere [game-fast]=Quillmere)
if [ -n "${BEFORE:-}" ]; then
    NAMES+=(before-normal before-fast)
    COMMAND[before-normal]=$(realpath "$BEFORE")
    COMMAND[before-fast]=$(realpath "$BEFORE")
    WINDOW_NAME[before-normal]=Quillmere
    WINDOW_NAME[before-fast]=Quillmere
fi
declare -A XPID PID DISPLAY_OF WID

cleanup() {
    local pid
    # A stopped program ends only once it runs again.
    for pid in "${PID[@]}"; do kill "$pid" 2>/dev/null; kill -CONT "$pid" 2>/dev/null; done
    for pid in "${XPID[@]}"; do kill "$pid" 2>/dev/null; done
    wait 2>/dev/null
    rm -rf "$WORK"
}
trap cleanup EXIT

now_ns() { date +%s%N; }

# CPU time of a process, all its threads, in nanoseconds.
cpu_ns() {
    cat /proc/"$1"/task/*/schedstat 2>/dev/null | awk '{sum += $1} END {printf "%d\n", sum}'
}

# Each program and its X server share one processor of their own (the
# second processor for the first program, and so on), when the machine has
# enough: where the scheduler would put them, and whether the two share a
# processor, changes the cost of every round trip between them by more
# than the differences measured here. PIN=0 leaves the placement to the
# scheduler.
declare -A CPU_OF
cpus=$(nproc)
next_cpu=1
for name in "${NAMES[@]}"; do
    if [ "${PIN:-1}" = 1 ] && [ "$cpus" -gt "${#NAMES[@]}" ]; then
        CPU_OF[$name]="taskset -c $next_cpu"
        next_cpu=$((next_cpu + 1))
    else
        CPU_OF[$name]=""
    fi
done

# Starts a private Xvfb for $1; sets XPID[$1] and DISPLAY_OF[$1].
start_server() {
    # shellcheck disable=SC2086
    ${CPU_OF[$1]} Xvfb -displayfd 3 -noreset -nolisten tcp -screen 0 800x600x24 3>"$WORK/$1.display" >/dev/null 2>&1 &
    XPID[$1]=$!
    for _ in $(seq 100); do [ -s "$WORK/$1.display" ] && break; sleep 0.05; done
    DISPLAY_OF[$1]=":$(cat "$WORK/$1.display")"
}

# Starts the program $1 in the data folder on its server and waits for its
# window; sets PID[$1] and WID[$1].
launch() {
    local wid=""
    # shellcheck disable=SC2086
    (cd "$DATA" && DISPLAY=${DISPLAY_OF[$1]} exec ${CPU_OF[$1]} ${COMMAND[$1]}) >/dev/null 2>"$WORK/$1.stderr" &
    PID[$1]=$!
    for _ in $(seq 200); do
        wid=$(DISPLAY=${DISPLAY_OF[$1]} xdotool search --onlyvisible --name "^${WINDOW_NAME[$1]}\$" 2>/dev/null | head -n 1)
        [ -n "$wid" ] && break
        sleep 0.05
    done
    [ -n "$wid" ] || { echo "no window for $1" >&2; exit 1; }
    WID[$1]=$wid
    DISPLAY=${DISPLAY_OF[$1]} xdotool windowfocus "$wid"
    # The pointer rests outside the window, over no control.
    DISPLAY=${DISPLAY_OF[$1]} xdotool mousemove 790 590
}

toggle_shot() {
    DISPLAY=${DISPLAY_OF[$1]} import -window "${WID[$1]}" -crop 16x16+360+250 +repage "$WORK/$2.png"
}

for name in "${NAMES[@]}"; do
    start_server "$name"
    launch "$name"
done

# The fast pace, as a user sets it: one click on the speed toggle.
for name in game-fast ${BEFORE:+before-fast}; do
    toggle_shot "$name" "$name-before"
    DISPLAY=${DISPLAY_OF[$name]} xdotool mousemove --window "${WID[$name]}" 368 258 click 1 sleep 0.2 mousemove 790 590
    sleep 0.3
    toggle_shot "$name" "$name-after"
    if [ "$(compare -metric AE "$WORK/$name-before.png" "$WORK/$name-after.png" null: 2>&1)" = 0 ]; then
        echo "warning: the speed toggle did not change; $name may run at the normal pace" >&2
    fi
done
sleep 1.5

# Each line of $WORK/samples is "window name own x": own and X server CPU
# seconds per wall-clock second in that window.
: >"$WORK/samples"
count=${#NAMES[@]}
if [ "${INTERLEAVED:-0}" != 1 ]; then
# All programs run through the same windows, so that whatever else loads
# the machine meanwhile weighs on them alike; each window gives a ratio.
echo "CPU seconds per wall-clock second, $WINDOWS windows of $SECONDS_MEASURED s, all programs at once, 60 Hz"
declare -A C0 X0
for window in $(seq "$WINDOWS"); do
    line="  window $window:"
    for name in "${NAMES[@]}"; do C0[$name]=$(cpu_ns "${PID[$name]}"); X0[$name]=$(cpu_ns "${XPID[$name]}"); done
    w0=$(now_ns)
    sleep "$SECONDS_MEASURED"
    w1=$(now_ns)
    for name in "${NAMES[@]}"; do
        c1=$(cpu_ns "${PID[$name]}"); x1=$(cpu_ns "${XPID[$name]}")
        sample=$(awk -v c=$((c1 - C0[$name])) -v x=$((x1 - X0[$name])) -v w=$((w1 - w0)) 'BEGIN {printf "%.4f %.4f", c / w, x / w}')
        echo "$window $name $sample" >>"$WORK/samples"
        line="$line $name ${sample/ /+}"
    done
    echo "$line"
done
else
# Interleaved windows: one program runs at a time, the others are stopped
# (SIGSTOP), in an order that rotates from window to window.
for name in "${NAMES[@]}"; do kill -STOP "${PID[$name]}"; done
echo "CPU seconds per wall-clock second, $WINDOWS windows of $SECONDS_MEASURED s per program, 60 Hz, interleaved"
for window in $(seq "$WINDOWS"); do
    line="  round $window:"
    for i in $(seq 0 $((count - 1))); do
        name=${NAMES[$(((i + window - 1) % count))]}
        kill -CONT "${PID[$name]}"
        sleep 0.5
        c0=$(cpu_ns "${PID[$name]}"); x0=$(cpu_ns "${XPID[$name]}"); w0=$(now_ns)
        sleep "$SECONDS_MEASURED"
        c1=$(cpu_ns "${PID[$name]}"); x1=$(cpu_ns "${XPID[$name]}"); w1=$(now_ns)
        kill -STOP "${PID[$name]}"
        sample=$(awk -v c=$((c1 - c0)) -v x=$((x1 - x0)) -v w=$((w1 - w0)) 'BEGIN {printf "%.4f %.4f", c / w, x / w}')
        echo "$window $name $sample" >>"$WORK/samples"
        line="$line $name ${sample/ /+}"
    done
    echo "$line"
done
for name in "${NAMES[@]}"; do kill -CONT "${PID[$name]}"; done
fi

# Median and range of one column (2 own, 3 X, 4 total) of one program.
stat_of() {
    awk -v n="$1" -v col="$2" '$2 == n { v[++k] = (col == 4 ? $3 + $4 : $(col + 1)) }
        END {
            for (i = 1; i <= k; i++) for (j = i + 1; j <= k; j++) if (v[j] < v[i]) { t = v[i]; v[i] = v[j]; v[j] = t }
            med = (k % 2) ? v[(k + 1) / 2] : (v[k / 2] + v[k / 2 + 1]) / 2
            printf "%.4f [%.4f-%.4f]", med, v[1], v[k]
        }' "$WORK/samples"
}
median_of() { stat_of "$1" "$2" | cut -d' ' -f1; }

echo "Medians [lowest-highest] over the windows:"
printf "  %-12s %-24s %-24s %s\n" program "own" "X server" "total"
for name in "${NAMES[@]}"; do
    printf "  %-12s %-24s %-24s %s\n" "$name" "$(stat_of "$name" 2)" "$(stat_of "$name" 3)" "$(stat_of "$name" 4)"
done
echo "Game beside the bare full-present loop (ratio of medians; goal: own <= 1.5, total <= 1.0):"
for name in game-normal game-fast ${BEFORE:+before-normal before-fast}; do
    awk -v n="$name" -v go="$(median_of "$name" 2)" -v gt="$(median_of "$name" 4)" \
        -v bo="$(median_of bare-full 2)" -v bt="$(median_of bare-full 4)" \
        'BEGIN {printf "  %-12s own %.2f  total %.2f\n", n, go / bo, gt / bt}'
done
# The same, window by window: the median of each window's ratio (a window's
# programs ran all at once, or one after the other with INTERLEAVED=1).
echo "Game beside the bare full-present loop, median of the ratios of each window [lowest-highest]:"
for name in game-normal game-fast ${BEFORE:+before-normal before-fast}; do
    awk -v n="$name" '
        $2 == "bare-full" { bo[$1] = $3; bt[$1] = $3 + $4 }
        $2 == n { go[$1] = $3; gt[$1] = $3 + $4 }
        function stat(v, k,   i, j, t, med) {
            for (i = 1; i <= k; i++) for (j = i + 1; j <= k; j++) if (v[j] < v[i]) { t = v[i]; v[i] = v[j]; v[j] = t }
            med = (k % 2) ? v[(k + 1) / 2] : (v[k / 2] + v[k / 2 + 1]) / 2
            return sprintf("%.2f [%.2f-%.2f]", med, v[1], v[k])
        }
        END {
            for (w in go) if (w in bo) { ++k; ro[k] = go[w] / bo[w]; rt[k] = gt[w] / bt[w] }
            printf "  %-12s own %s  total %s\n", n, stat(ro, k), stat(rt, k)
        }' "$WORK/samples"
done
for name in "${NAMES[@]}"; do [ "$name" = game-normal ] || kill "${PID[$name]}" 2>/dev/null; done

# Without a window manager, focusing the root window takes the focus away.
export DISPLAY=${DISPLAY_OF[game-normal]}
xdotool windowfocus "$(xwininfo -root | awk '/Window id:/ {print $4}')"
sleep 0.5
c0=$(cpu_ns "${PID[game-normal]}"); x0=$(cpu_ns "${XPID[game-normal]}"); w0=$(now_ns)
sleep "$SECONDS_MEASURED"
c1=$(cpu_ns "${PID[game-normal]}"); x1=$(cpu_ns "${XPID[game-normal]}"); w1=$(now_ns)
awk -v c=$((c1 - c0)) -v x=$((x1 - x0)) -v w=$((w1 - w0)) \
    'BEGIN {printf "Unfocused game window: own %.4f, X server %.4f\n", c / w, x / w}'
kill "${PID[game-normal]}"
wait "${PID[game-normal]}" 2>/dev/null

echo "Frame rate (frame-report build, ${SECONDS_MEASURED} s)"
(cd "$DATA" && exec "$REPORT") >/dev/null 2>"$WORK/stderr" &
report_pid=$!
sleep 1
xdotool search --onlyvisible --name '^Quillmere$' | head -n 1 | xargs -r xdotool windowfocus
sleep "$SECONDS_MEASURED"
kill "$report_pid"
wait "$report_pid"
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
        pid=$!
        for _ in $(seq 400); do grep -q '^first-frame-realtime' "$WORK/stderr" && break; sleep 0.01; done
        kill -TERM "$pid"
        wait "$pid"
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
