# Shared by the desktop tests: a private X server, an optional window
# manager, the game started in its data folder, and cleanup of everything
# started here. Each test script sources this file with
#   $1 = the quillmere executable, $2 = the game data folder.
# shellcheck shell=bash

set -u

GAME=$1
DATA=$2
WORK=$(mktemp -d "${TMPDIR:-/tmp}/quillmere-desktop.XXXXXX")
XVFB_PID=""
WM_PID=""
GAME_PID=""
WID=""

cleanup() {
    for pid in $GAME_PID $WM_PID $XVFB_PID; do
        kill "$pid" 2>/dev/null
    done
    for pid in $GAME_PID $WM_PID $XVFB_PID; do
        wait "$pid" 2>/dev/null
    done
    rm -rf "$WORK"
}
trap cleanup EXIT

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

# Starts Xvfb on a display number it picks itself (so tests can run side by
# side) and exports DISPLAY. -noreset keeps the server and its pointer
# state when the last client leaves. $1: the screen, 800x600x24 unless given;
# XVFB_OPTIONS: more options for the server.
XVFB_OPTIONS=${XVFB_OPTIONS:-}
start_x() {
    # shellcheck disable=SC2086
    Xvfb -displayfd 3 -noreset -nolisten tcp $XVFB_OPTIONS -screen 0 "${1:-800x600x24}" 3>"$WORK/display" >"$WORK/xvfb.log" 2>&1 &
    XVFB_PID=$!
    for _ in $(seq 100); do
        [ -s "$WORK/display" ] && break
        sleep 0.05
    done
    [ -s "$WORK/display" ] || fail "Xvfb did not start: $(cat "$WORK/xvfb.log")"
    export DISPLAY=":$(cat "$WORK/display")"
}

start_wm() {
    # Ready once it runs its start-up command: before that, a window mapped
    # during its own start can be left unmanaged and never shown.
    openbox --startup "touch $WORK/wm-ready" >"$WORK/openbox.log" 2>&1 &
    WM_PID=$!
    for _ in $(seq 200); do
        [ -e "$WORK/wm-ready" ] && return 0
        sleep 0.05
    done
    fail "openbox did not start: $(cat "$WORK/openbox.log")"
}

# Starts the game in the data folder, as the user's shell would.
start_game() {
    (cd "$DATA" && exec "$GAME") >"$WORK/game.out" 2>"$WORK/game.err" &
    GAME_PID=$!
}

# Waits for the game's window to be mapped; sets WID.
wait_window() {
    for _ in $(seq 200); do
        WID=$(xdotool search --onlyvisible --name '^Quillmere$' 2>/dev/null | head -n 1)
        [ -n "$WID" ] && return 0
        if ! kill -0 "$GAME_PID" 2>/dev/null; then
            wait "$GAME_PID"
            fail "the game ended (status $?) before its window appeared: $(tail -n 5 "$WORK/game.err" "$WORK/display.trace" 2>/dev/null)"
        fi
        sleep 0.05
    done
    fail "no window titled Quillmere appeared (game waiting in $(cat "/proc/$GAME_PID/wchan" 2>/dev/null);" \
        "windows: $(xwininfo -root -tree 2>&1 | grep -i -E 'quillmere|has [0-9]+ child' | tr -s ' ' | head -n 5))"
}

# Waits for the game to end, at most $1 seconds; sets STATUS to its exit
# status, or to "running" when it has not ended.
wait_exit() {
    STATUS=running
    for _ in $(seq $(($1 * 20))); do
        if ! kill -0 "$GAME_PID" 2>/dev/null; then
            wait "$GAME_PID"
            STATUS=$?
            GAME_PID=""
            return 0
        fi
        sleep 0.05
    done
}

# Runs "$@" again and again until it succeeds; 1 when it has not within
# $WAIT_SECONDS (30) seconds. What a test waits for is something the game
# shows or does, however long a loaded machine makes it take; the limit only
# ends a test whose game never does it.
WAIT_SECONDS=${WAIT_SECONDS:-30}
until_true() {
    local deadline=$((SECONDS + WAIT_SECONDS))
    until "$@"; do
        [ "$SECONDS" -lt "$deadline" ] || return 1
        sleep 0.05
    done
}

# Sleeps of the game's main thread so far. Each presented frame ends in a
# sleep until the next frame is due, and a hold for focus is one long wait,
# so the growth of this count tells running frames from a held loop.
sleeps() {
    awk '/^voluntary_ctxt_switches/ {print $2}' "/proc/$GAME_PID/status"
}

# Sleeps of the game's main thread during the next $1 seconds.
sleeps_during() {
    local before
    before=$(sleeps)
    sleep "$1"
    echo $(($(sleeps) - before))
}

# A screenshot of the game's window (its drawing area).
window_shot() {
    import -window "$WID" "$WORK/$1.png"
}

# A screenshot of the whole screen.
shot() {
    import -window root "$WORK/$1.png"
}

# 0 when two screenshots are the same pixel for pixel.
same_shots() {
    [ "$(compare -metric AE "$WORK/$1.png" "$WORK/$2.png" null: 2>&1)" = "0" ]
}

# Runs of timeline colour along the upper bar (window row 197) from x 130
# on, so that the walker in front of the first cells is left out. A run cut
# by x 130 or by the right edge is left out too. Prints "start-end" per run.
bar_runs() {
    convert "$WORK/$1.png" -crop 270x1+130+197 +repage txt:- |
        awk -F'[,:]' 'NR > 1 {
            x = $1 + 130
            bar = ($0 ~ /#FF4040/ || $0 ~ /#80FF40/)
            # A run already under way at x 130 is cut: left out.
            if (bar && !inrun) { start = x; inrun = 1; cut = (x == 130) }
            if (!bar && inrun) { if (!cut) printf "%d-%d\n", start, x - 1; inrun = 0 }
        }'
}

# True when every complete cell is $2 pixels wide with 2-pixel gaps, and
# there are at least $3 of them; else CELLS_PROBLEM says what is wrong.
cells_are() {
    local runs count=0 previous_end="" start end
    runs=$(bar_runs "$1")
    CELLS_PROBLEM=""
    for run in $runs; do
        start=${run%-*}
        end=${run#*-}
        if [ $((end - start + 1)) != "$2" ]; then
            CELLS_PROBLEM="$1: a cell at $run is not $2 pixels wide (cells: $(echo $runs))"
            return 1
        fi
        if [ -n "$previous_end" ] && [ $((start - previous_end)) != 3 ]; then
            CELLS_PROBLEM="$1: gap before $run is not 2 pixels"
            return 1
        fi
        previous_end=$end
        count=$((count + 1))
    done
    [ "$count" -ge "$3" ] || CELLS_PROBLEM="$1: only $count complete cells of width $2 (cells: $(echo $runs))"
    [ -z "$CELLS_PROBLEM" ]
}

check_cells() {
    cells_are "$@" || fail "$CELLS_PROBLEM"
}

# True when a new shot of the window (named cells) shows cells as cells_are
# checks them: $1 pixels wide, at least $2.
cells_shown() {
    window_shot cells
    cells_are cells "$@"
}

# The toggle's 16 x 16 picture at (360, 250).
toggle_picture() {
    convert "$WORK/$1.png" -crop 16x16+360+250 +repage "$WORK/$1-toggle.png"
}

# The speed toggle as a user sees it, in the focused window: the attempt
# timeline's cells are 48 pixels wide at the start; a click on the toggle
# makes them 3 wide and shows the other toggle picture; a second click
# brings back 48 and the first picture.
check_speed_toggle() {
    # Rest the pointer on the toggle, so that every screenshot shows the toggle
    # as it looks under the pointer.
    xdotool mousemove --window "$WID" 368 258
    sleep 0.5

    window_shot normal
    check_cells normal 48 3
    toggle_picture normal

    xdotool click 1
    sleep 0.5
    window_shot fast
    check_cells fast 3 20
    toggle_picture fast
    same_shots normal-toggle fast-toggle && fail "the toggle shows the same picture after the click"

    xdotool click 1
    sleep 0.5
    window_shot normal-again
    check_cells normal-again 48 3
    toggle_picture normal-again
    same_shots normal-toggle normal-again-toggle || fail "the toggle does not show its first picture again"
}

# --- Label clicks on a course with two stage labels ------------------------

# The label colours: the chosen target's, and any label's under the pointer.
CHOSEN='#80C080'
HOVER='#80FF80'

# The label rectangles (WxH+X+Y) of the click course, as its menu stands
# from the first attempt on: the spell First at (100, 40), chosen at the
# start (practice target 0), 1ステージ at (10, 40) and EXステージ at
# (10, 50). Second, of stage 2, makes stage 1 one below the highest, and
# neither spell can be failed nor is ever done, so the menu keeps its
# places while every attempt rebuilds it.
declare -A LABEL_AREA=([first]=150x10+100+40 [stage]=45x10+10+40 [ex]=50x10+10+50)
declare -A LABEL_POINT=([stage]="30 45" [ex]="30 55")

# Makes the click course in $WORK/course from the game data folder and
# starts the game from there.
use_click_course() {
    mkdir -p "$WORK/course"
    cp "$DATA"/*.csv "$DATA"/*.png "$DATA"/*.PNG "$WORK/course/" 2>/dev/null
    printf '%s\r\n' "slot,name,stage,hl,note,dodge,pattern,difficulty,attempts" \
        "0,First,1,0,,0,0,-99.999,1000000" "1,Second,2,0,,0,0,-100,1000000" >"$WORK/course/spell.csv"
    DATA="$WORK/course"
}

# Pixels of colour $3 in the rectangle $2 of the screenshot $1.
colour_pixels() {
    convert "$WORK/$1.png" -crop "$2" +repage txt:- | grep -c -i "$3"
}

# True when, in a new shot of the window, label $1 shows in colour $2 and
# label $3 (if given) in colour $4.
labels_show() {
    window_shot labels
    [ "$(colour_pixels labels "${LABEL_AREA[$1]}" "$2")" -gt 0 ] || return 1
    [ $# -lt 3 ] || [ "$(colour_pixels labels "${LABEL_AREA[$3]}" "$4")" -gt 0 ]
}

# True when label $1 shows no pixel of the chosen colour in a new shot.
label_not_chosen() {
    window_shot labels
    [ "$(colour_pixels labels "${LABEL_AREA[$1]}" "$CHOSEN")" = 0 ]
}

# The fast pace, clicked on the toggle and seen in the timeline's cells.
go_fast() {
    xdotool mousemove --window "$WID" 368 258
    until_true cells_shown 48 3 || fail "the normal pace's timeline did not show: $CELLS_PROBLEM"
    xdotool click 1
    until_true cells_shown 3 20 || fail "the click on the toggle did not bring the fast pace: $CELLS_PROBLEM"
}

# Clicks the two stage labels in turn, $1 clicks, and reads every choice
# back from the chosen label's colour. Each click is made with the pointer
# already resting on its label in a frame the game has shown (the game
# reads the pointer where it is in the frame that sees the press); it has
# taken when the label chosen before loses the chosen colour, and the next
# round sees it in the colour of the label clicked. CHOSEN_LABEL names the
# label chosen before the first click, and after the last.
CHOSEN_LABEL=first
check_label_clicks() {
    local count=$1 i label before=$CHOSEN_LABEL
    for i in $(seq "$count"); do
        label=$([ $((i % 2)) = 1 ] && echo stage || echo ex)
        # shellcheck disable=SC2086
        xdotool mousemove --window "$WID" ${LABEL_POINT[$label]}
        until_true labels_show "$label" "$HOVER" "$before" "$CHOSEN" ||
            fail "before click $i: $before does not show as chosen ($((i - 1)) of $count clicks read back)"
        xdotool click 1
        until_true label_not_chosen "$before" ||
            fail "click $i of $count, on $label, was lost ($((i - 1)) took)"
        before=$label
    done
    xdotool mousemove --window "$WID" 200 150
    until_true labels_show "$before" "$CHOSEN" || fail "after the last click $before does not show as chosen"
    CHOSEN_LABEL=$before
    echo "$count of $count label clicks took"
}

# --- With the frame-check build of the game (quillmere_frame_check) ---------

# Where that build writes the frame it has just shown, when asked by the
# file $FRAME.ask; it then stands still until $FRAME.go appears.
FRAME=$WORK/frame.ppm
export QUILLMERE_FRAME_FILE=$FRAME
CHECKS=0

# Asks the running game for the frame it has just shown and, while the game
# stands still, takes the window's pixels; fails unless they are exactly that
# frame as the window places it: scaled by the largest whole factor that
# fits, centred, with black bars around. $1 names the check in a failure;
# the two pictures are then kept in ${TMPDIR:-/tmp}.
check_frame() {
    local label=$1 width height area_width area_height scale left top differ kept
    rm -f "$FRAME" "$FRAME.go"
    touch "$FRAME.ask"
    for _ in $(seq 250); do
        [ -e "$FRAME" ] && break
        sleep 0.02
    done
    [ -e "$FRAME" ] || fail "$label: the game wrote no frame (is it held?)"
    import -window "$WID" "$WORK/shot.png"
    touch "$FRAME.go"
    read -r width height < <(identify -format '%w %h\n' "$WORK/shot.png")
    read -r area_width area_height < <(identify -format '%w %h\n' "$FRAME")
    scale=$((width / area_width < height / area_height ? width / area_width : height / area_height))
    [ "$scale" -ge 1 ] || scale=1
    left=$(((width - area_width * scale) / 2))
    top=$(((height - area_height * scale) / 2))
    [ "$left" -ge 0 ] || left=0
    [ "$top" -ge 0 ] || top=0
    convert -size "${width}x${height}" xc:black \( "$FRAME" -scale "$((scale * 100))%" \) \
        -geometry "+$left+$top" -composite "$WORK/expected.png"
    differ=$(compare -metric AE "$WORK/shot.png" "$WORK/expected.png" null: 2>&1)
    if [ "$differ" != 0 ]; then
        kept=$(mktemp -d "${TMPDIR:-/tmp}/quillmere-presentation.XXXXXX")
        cp "$WORK/shot.png" "$WORK/expected.png" "$kept/"
        fail "$label: $differ of ${width}x${height} window pixels differ from the frame the game drew (scale $scale; pictures in $kept)"
    fi
    CHECKS=$((CHECKS + 1))
}

# White (#FFFFFF) pixels of the last checked frame in the rectangle $1
# (WxH+X+Y).
white_pixels() {
    convert "$FRAME" -crop "$1" +repage txt:- | grep -c '#FFFFFF'
}

# Maps another window, 300 x 150, over the middle and the status panel of
# the game's window; sets COVER_PID.
cover_window() {
    eval "$(xdotool getwindowgeometry --shell "$WID")"
    xev -geometry "300x150+$((X + 50))+$((Y + 120))" >/dev/null 2>&1 &
    COVER_PID=$!
    for _ in $(seq 100); do
        xdotool search --onlyvisible --name '^Event Tester$' >/dev/null 2>&1 && return 0
        sleep 0.05
    done
    fail "the covering window did not appear"
}

# Resizes the game's window to each size given (WxH) and checks the frame
# at once and a little later.
check_sizes() {
    local size
    for size in "$@"; do
        xdotool windowsize "$WID" "${size%x*}" "${size#*x}"
        sleep 0.6
        xwininfo -id "$WID" | grep -q "Width: ${size%x*}$" || fail "the window was not resized to $size"
        check_frame "resized to $size"
        sleep 0.2
        check_frame "resized to $size, later"
    done
}
