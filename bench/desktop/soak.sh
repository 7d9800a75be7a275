#!/bin/bash
# The frame rate of the game's real window (the frame-report build, in a
# private Xvfb) on a hostile course: 200 MB of random bytes as spell.csv
# (0x1A bytes removed, so that all of it is read), beside the shipped
# pictures and unit table; at the normal pace, then at the fast one.
# Prints figures; passes or fails nothing.
#
# Usage: soak.sh QUILLMERE_FRAME_REPORT GAMEDATA [SECONDS] [MEGABYTES]
set -u
REPORT=$(realpath "$1")
DATA=$(realpath "$2")
SECONDS_MEASURED=${3:-20}
MEGABYTES=${4:-200}
WORK=$(mktemp -d "${TMPDIR:-/tmp}/quillmere-soak.XXXXXX")
XPID=""
trap '[ -n "$XPID" ] && kill "$XPID" 2>/dev/null; rm -rf "$WORK"' EXIT

mkdir "$WORK/course"
cp "$DATA"/* "$WORK/course/"
head -c $((MEGABYTES * 1024 * 1024)) /dev/urandom | tr -d '\032' > "$WORK/course/spell.csv"

Xvfb -displayfd 3 -noreset -nolisten tcp -screen 0 800x600x24 3>"$WORK/display" >/dev/null 2>&1 &
XPID=$!
for _ in $(seq 100); do [ -s "$WORK/display" ] && break; sleep 0.05; done
export DISPLAY=":$(cat "$WORK/display")"

for pace in normal fast; do
    (cd "$WORK/course" && exec "$REPORT") >/dev/null 2>"$WORK/stderr" &
    pid=$!
    wid=""
    for _ in $(seq 600); do
        wid=$(xdotool search --onlyvisible --name '^Quillmere$' 2>/dev/null | head -n 1)
        [ -n "$wid" ] && break
        sleep 0.05
    done
    xdotool windowfocus "$wid"
    # The tables load before the first frame; the count starts there.
    for _ in $(seq 600); do grep -q '^first-frame-realtime' "$WORK/stderr" && break; sleep 0.05; done
    [ "$pace" = fast ] && xdotool mousemove --window "$wid" 368 258 click 1 sleep 0.2 mousemove 790 590
    sleep "$SECONDS_MEASURED"
    kill "$pid"
    wait "$pid"
    echo "$pace pace, ${MEGABYTES} MB random spell.csv: $(grep '^frames' "$WORK/stderr")"
done
