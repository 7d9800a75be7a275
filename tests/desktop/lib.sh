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

# A frame-check game standing still for a test that failed is let go first,
# or it would not end.
release_standing_game() {
    [ -z "${FRAME:-}" ] || touch "$FRAME.go" 2>/dev/null
}

cleanup() {
    release_standing_game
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

# Starts Xvfb on a display number it picks itself (so tests can run side by
# side) and exports DISPLAY. -noreset keeps the server and its pointer
# state when the last client leaves. $1: the screen, 800x600x24 unless given;
# XVFB_OPTIONS: more options for the server.
XVFB_OPTIONS=${XVFB_OPTIONS:-}
start_x() {
    # shellcheck disable=SC2086
    Xvfb -displayfd 3 -noreset -nolisten tcp $XVFB_OPTIONS -screen 0 "${1:-800x600x24}" 3>"$WORK/display" >"$WORK/xvfb.log" 2>&1 &
    XVFB_PID=$!
    until_true [ -s "$WORK/display" ] || fail "Xvfb did not start: $(cat "$WORK/xvfb.log")"
    export DISPLAY=":$(cat "$WORK/display")"
}

start_wm() {
    # Openbox as installed, but for the animation of minimising and
    # restoring: drawn over the window after the game's frame, it would
    # leave the picture behind it to the next exposure. Arguments: more
    # changes to its rc.xml (sed -e expressions).
    sed -e 's|<animateIconify>yes</animateIconify>|<animateIconify>no</animateIconify>|' "$@" \
        /etc/xdg/openbox/rc.xml >"$WORK/openbox-rc.xml"
    # Ready once it runs its start-up command: before that, a window mapped
    # during its own start can be left unmanaged and never shown.
    openbox --config-file "$WORK/openbox-rc.xml" --startup "touch $WORK/wm-ready" >"$WORK/openbox.log" 2>&1 &
    WM_PID=$!
    until_true [ -e "$WORK/wm-ready" ] || fail "openbox did not start: $(cat "$WORK/openbox.log")"
}

# The display a test of both builds plays on, and the game's window given
# the focus there: for the Linux build X alone, no window manager (a test
# that needs one starts it); tests/windows/lib.sh makes them openbox's, as
# wine's windows need.
start_display() { start_x; }
focus_game() { xdotool windowfocus "$WID"; }

# Starts the game in the data folder, as the user's shell would.
start_game() {
    (cd "$DATA" && exec "$GAME") >"$WORK/game.out" 2>"$WORK/game.err" &
    GAME_PID=$!
}

# True once the game's window is mapped (and sets WID); fails the test when
# the game has ended before.
window_mapped() {
    WID=$(xdotool search --onlyvisible --name '^Quillmere$' 2>/dev/null | head -n 1)
    [ -n "$WID" ] && return 0
    if ! kill -0 "$GAME_PID" 2>/dev/null; then
        wait "$GAME_PID"
        fail "the game ended (status $?) before its window appeared: $(tail -n 5 "$WORK/game.err" "$WORK/display.trace" 2>/dev/null)"
    fi
    return 1
}

# Waits for the game's window to be mapped; sets WID.
wait_window() {
    until_true window_mapped ||
        fail "no window titled Quillmere appeared (game waiting in $(cat "/proc/$GAME_PID/wchan" 2>/dev/null);" \
            "windows: $(xwininfo -root -tree 2>&1 | grep -i -E 'quillmere|has [0-9]+ child' | tr -s ' ' | head -n 5))"
}

game_ended() {
    ! kill -0 "$GAME_PID" 2>/dev/null
}

# Waits for the game to end; sets STATUS to its exit status, or to "running"
# when it has not ended.
wait_exit() {
    STATUS=running
    until_true game_ended || return 0
    wait "$GAME_PID"
    STATUS=$?
    GAME_PID=""
}

# Processor time, in nanoseconds (the scheduler's accounting, finer than
# clock ticks), of the given processes with all their threads.
cpu_ns() {
    local pid
    for pid in "$@"; do cat /proc/"$pid"/task/*/schedstat 2>/dev/null; done | awk '{sum += $1} END {printf "%d\n", sum}'
}

# Processor nanoseconds of the game during the next $1 seconds.
cpu_during() {
    local before
    before=$(cpu_ns "$GAME_PID")
    sleep "$1"
    echo $(($(cpu_ns "$GAME_PID") - before))
}

# --- Running and held, as the game shows it ---------------------------------
# Nothing here counts on how fast the game or the machine is: running is a
# picture that changes and frames that are shown, held is a picture that
# stands still, no frame shown and a small share of the processor time the
# same game took running in the same test. The frame checks need the
# frame-check build (quillmere_frame_check, below).

# True when two shots of the screen, a tenth of a second apart, differ.
picture_changes() {
    shot changes1
    sleep 0.1
    shot changes2
    ! same_shots changes1 changes2
}

# True when two shots of the screen, half a second apart, are the same.
picture_still() {
    shot still1
    sleep 0.5
    shot still2
    same_shots still1 still2
}

# Waits until the game shows it runs ($1 names the state in a failure), then
# sets RUNNING_CPU to its processor time in 1.5 s.
measure_running() {
    until_true picture_changes || fail "$1: the picture stands still"
    RUNNING_CPU=$(cpu_during 1.5)
}

# Checks that the loop holds ($1 names the state): once the picture has
# stood still, for 1.5 s more the game shows no frame (the frame-check
# build is asked for the next one), the picture stays the same, and the
# game takes at most a tenth of RUNNING_CPU (the same span, running). The
# asked frame stays pending for check_resumed.
check_held() {
    local held_cpu
    until_true picture_still || fail "$1: the picture never stood still"
    ask_frame
    shot held1
    held_cpu=$(cpu_during 1.5)
    shot held2
    echo "$1: $held_cpu ns of processor time in 1.5 s, running $RUNNING_CPU"
    frame_shown && fail "$1: the game showed a frame"
    same_shots held1 held2 || fail "$1: the picture changed"
    [ $((held_cpu * 10)) -le "$RUNNING_CPU" ] ||
        fail "$1: $held_cpu ns of processor time in 1.5 s, more than a tenth of $RUNNING_CPU running"
}

# Checks that the loop runs again ($1 names the state): the frame asked for
# while held is shown, and the picture changes.
check_resumed() {
    until_true frame_shown || fail "$1: no frame was shown"
    release_frame
    until_true picture_changes || fail "$1: the picture stands still"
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

# True when a new shot of the window, $1, shows cells as cells_are checks
# them: $2 pixels wide, at least $3.
cells_shown() {
    window_shot "$1"
    cells_are "$@"
}

# The toggle's 16 x 16 picture at (360, 250).
toggle_picture() {
    convert "$WORK/$1.png" -crop 16x16+360+250 +repage "$WORK/$1-toggle.png"
}

# The speed toggle as a user sees it, in the focused window: the attempt
# timeline's cells are 48 pixels wide at the start; a click on the toggle
# makes them 3 wide and shows the other toggle picture; a second click
# brings back 48 and the first picture. The pointer rests on the toggle
# throughout, so each click is seen there whenever the game's frame comes.
check_speed_toggle() {
    xdotool mousemove --window "$WID" 368 258
    until_true cells_shown normal 48 3 || fail "at the start: $CELLS_PROBLEM"
    toggle_picture normal

    xdotool click 1
    until_true cells_shown fast 3 20 || fail "after a click on the toggle: $CELLS_PROBLEM"
    toggle_picture fast
    same_shots normal-toggle fast-toggle && fail "the toggle shows the same picture after the click"

    xdotool click 1
    until_true cells_shown normal-again 48 3 || fail "after a second click: $CELLS_PROBLEM"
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

# True when the screenshot $1 has a pixel that is not black, in the
# rectangle $2 if given.
lit() {
    [ "$(convert "$WORK/$1.png" ${2:+-crop "$2" +repage} -format '%[fx:maxima.intensity > 0]' info:)" = 1 ]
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

# True when a new shot of the window shows the toggle's picture (not all
# black) and, if $1 is given, another picture than the shot $1's toggle.
toggle_shown() {
    window_shot toggle-now
    toggle_picture toggle-now
    lit toggle-now-toggle || return 1
    [ $# = 0 ] || ! same_shots "$1-toggle" toggle-now-toggle
}

# The fast pace, clicked on the toggle and seen in its picture.
go_fast() {
    xdotool mousemove --window "$WID" 368 258
    until_true toggle_shown || fail "the speed toggle does not show"
    window_shot before-fast
    toggle_picture before-fast
    xdotool click 1
    until_true toggle_shown before-fast || fail "the click on the toggle did not bring the fast pace"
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

# Another window (with a window manager), made active: the game's window loses the focus. It stands
# in the screen's far corner, clear of the game's window.
OTHER_WID=""
activate_other_window() {
    if [ -z "$OTHER_WID" ]; then
        xmessage -geometry 120x40+670+550 -name other "another window" &
        until_true other_window_mapped || fail "the other window did not appear"
    fi
    xdotool windowactivate --sync "$OTHER_WID"
}
other_window_mapped() {
    OTHER_WID=$(xdotool search --onlyvisible --classname '^other$' 2>/dev/null | head -n 1)
    [ -n "$OTHER_WID" ]
}

# A click on the stage label of the click course's held window (another
# window active) goes on: the window is active again and the game runs, and
# the click chooses nothing, as a click on the web page's Paused sign does;
# the next click on the label chooses it.
check_click_that_goes_on() {
    xdotool mousemove --window "$WID" 200 150
    until_true labels_show first "$CHOSEN" || fail "the spell First does not show as chosen"
    activate_other_window
    until_true picture_still || fail "held: the picture never stood still"
    # shellcheck disable=SC2086
    xdotool mousemove --window "$WID" ${LABEL_POINT[stage]} click 1
    until_true picture_changes || fail "the click on the held window did not go on"
    # Frames enough for the click to have been read, had the game seen it.
    picture_changes && picture_changes || fail "the game stopped after going on"
    labels_show first "$CHOSEN" || fail "the click that went on chose a label"
    label_not_chosen stage || fail "the click that went on chose the stage label"
    xdotool click 1
    until_true label_not_chosen first || fail "the next click on the stage label did not take"
    xdotool mousemove --window "$WID" 200 150
    until_true labels_show stage "$CHOSEN" || fail "the next click on the stage label did not choose it"
    echo "the click that went on chose nothing; the next chose its label"
}

# --- With the frame-check build of the game (quillmere_frame_check) ---------

# Where that build writes the frame it has just shown, when asked by the
# file $FRAME.ask; it then stands still until $FRAME.go appears.
FRAME=$WORK/frame.ppm
export QUILLMERE_FRAME_FILE=$FRAME
CHECKS=0

# Asks the game for the next frame it shows; frame_shown is true once it
# has written it (and stands still), release_frame lets it go on.
ask_frame() {
    rm -f "$FRAME" "$FRAME.go"
    touch "$FRAME.ask"
}
frame_shown() {
    [ -e "$FRAME" ]
}
release_frame() {
    touch "$FRAME.go"
    # Gone once the game has seen it: the next ask cannot take it away first.
    until_true eval '[ ! -e "$FRAME.go" ]' || fail "the game did not go on after a frame"
}

# --- The held window's sign ---------------------------------------------------

# Asks the frame-check build for the picture the window is given the next
# time it is held (the frame under the paused sign), written to
# $FRAME.held.
ask_held_picture() {
    rm -f "$FRAME.held"
    touch "$FRAME.held-ask"
}
held_picture_written() {
    [ -e "$FRAME.held" ]
}
window_shows_held() {
    FRAME=$FRAME.held window_shows_frame
}

# The hold's picture as the window shows it ($2 names the state): the frame
# $1 (a PPM the game wrote as it held on it) dimmed to half, but for a box
# in the middle, with a grey (#666666) edge and the words in #DDDDDD; the
# window shows exactly that picture, and its title is the game's.
check_held_sign() {
    local last=$1 label=$2 box w h x y
    until_true held_picture_written || fail "$label: the held window was given no picture"
    WAIT_SECONDS=${SHOWN_SECONDS:-10} until_true window_shows_held ||
        fail "$label: the held window does not show its picture: $FRAME_PROBLEM"
    [ "$(xdotool getwindowname "$WID")" = Quillmere ] || fail "$label: the title is $(xdotool getwindowname "$WID")"
    convert "$last" -fx 'floor(floor(u*255+0.5)/2)/255' "$WORK/dimmed.png"
    box=$(convert "$FRAME.held" "$WORK/dimmed.png" -compose difference -composite -threshold 0 -format '%@' info:)
    IFS='x+' read -r w h x y <<<"$box"
    echo "$label: the picture differs from the frame dimmed in ${w}x${h}+${x}+${y}"
    [ $((2 * x + w - 400)) -ge -1 ] && [ $((2 * x + w - 400)) -le 1 ] &&
        [ $((2 * y + h - 300)) -ge -1 ] && [ $((2 * y + h - 300)) -le 1 ] &&
        [ "$w" -ge 100 ] && [ "$w" -le 260 ] && [ "$h" -ge 30 ] && [ "$h" -le 80 ] ||
        fail "$label: the held picture differs from the frame dimmed in $box, not a sign in the middle"
    [ "$(convert "$FRAME.held" -crop "$box" +repage txt:- | grep -c -i '#DDDDDD')" -gt 150 ] ||
        fail "$label: no words on the sign"
    [ "$(convert "$FRAME.held" -crop "$box" +repage txt:- | grep -c -i '#666666')" -ge $((2 * w + 2 * h - 4)) ] ||
        fail "$label: the sign has no edge"
}

# Lets one whole frame pass: the game shows the frame in progress and the
# next one begins, so that the frame after it has read every event the
# window system had sent before this was called (an exposure, a restoring,
# an activation). What a test waits for after an event is that frame, not a
# fixed time.
pass_frame() {
    ask_frame
    until_true frame_shown || fail "$1: the game wrote no frame (is it held?)"
    release_frame
}

# True when a new shot of the window is exactly the frame written, as the
# window places it (check_frame); else FRAME_PROBLEM says how it differs.
window_shows_frame() {
    local width height area_width area_height scale left top
    import -window "$WID" "$WORK/shot.png"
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
    FRAME_DIFFER=$(compare -metric AE "$WORK/shot.png" "$WORK/expected.png" null: 2>&1)
    FRAME_PROBLEM="$FRAME_DIFFER of ${width}x${height} window pixels differ from the frame the game drew (scale $scale)"
    [ "$FRAME_DIFFER" = 0 ]
}

# Asks the running game for the frame it has just shown and, while the game
# stands still, takes the window's pixels; fails unless they are exactly that
# frame as the window places it: scaled by the largest whole factor that
# fits, centred, with black bars around. The game shows nothing new while it
# stands still, so the window is shot again until its pixels are the frame:
# the pixels the game has handed over may reach the screen after it wrote
# the frame (under wine they go to the X server when the game looks at its
# messages), and a window that never shows the frame fails. $1 names the
# check in a failure; the two pictures are then kept in ${TMPDIR:-/tmp}.
check_frame() {
    local label=$1 kept
    ask_frame
    until_true frame_shown || fail "$label: the game wrote no frame (is it held?)"
    if ! WAIT_SECONDS=${SHOWN_SECONDS:-10} until_true window_shows_frame; then
        kept=$(mktemp -d "${TMPDIR:-/tmp}/quillmere-presentation.XXXXXX")
        cp "$WORK/shot.png" "$WORK/expected.png" "$kept/"
        fail "$label: $FRAME_PROBLEM (pictures in $kept)"
    fi
    release_frame
    CHECKS=$((CHECKS + 1))
}

# White (#FFFFFF) pixels of the last checked frame in the rectangle $1
# (WxH+X+Y).
white_pixels() {
    convert "$FRAME" -crop "$1" +repage txt:- | grep -c '#FFFFFF'
}

cover_mapped() {
    xdotool search --onlyvisible --name '^Event Tester$' >/dev/null 2>&1
}

# Closes the covering window and waits until the X server has taken it off
# the screen (and sent the game its exposure).
uncover_window() {
    kill "$COVER_PID"
    wait "$COVER_PID" 2>/dev/null
    until_true eval '! cover_mapped' || fail "the covering window did not go"
}

# Maps another window, 300 x 150, over the middle and the status panel of
# the game's window; sets COVER_PID.
cover_window() {
    eval "$(xdotool getwindowgeometry --shell "$WID")"
    xev -geometry "300x150+$((X + 50))+$((Y + 120))" >/dev/null 2>&1 &
    COVER_PID=$!
    until_true cover_mapped || fail "the covering window did not appear"
}

window_width_is() {
    xwininfo -id "$WID" | grep -q "Width: $1$"
}

# Resizes the game's window to each size given (WxH) and checks the frame
# at once and a little later.
check_sizes() {
    local size
    for size in "$@"; do
        xdotool windowsize "$WID" "${size%x*}" "${size#*x}"
        until_true window_width_is "${size%x*}" || fail "the window was not resized to $size"
        pass_frame "resized to $size"
        check_frame "resized to $size"
        sleep 0.2
        check_frame "resized to $size, later"
    done
}
