#!/bin/bash
# The boxes of a game started as Explorer starts it, with no standard error
# (by the probe, which has it started with no standard handles):
# - the exe alone in a folder of the temporary folder, as when it is opened
#   inside the zip: one box naming the folder and spell.csv, with the advice
#   to extract the zip; after OK the game goes on, and no other box comes;
# - the exe alone elsewhere: the same box without that advice;
# - a course with many errors: one box with the first errors, as many as
#   fit (at most 15), how many more and where they are, the box and its OK
#   button within the 800 x 600 screen;
# - a course with one error: that line;
# - a course with a warning alone, and the shipped course: no box.
# From a console with standard error in a file, a course with errors shows
# no box: its lines go to the file.
#   $1 = the unpacked tree, $2 = quillmere_window_probe.exe,
#   $3 = tests/fixtures/courses
. "$(dirname "$0")/lib.sh"
PROBE=$(realpath "$2")
FIXTURES=$(realpath "$3")

start_x
start_wm

# The game as Explorer starts it, in folder $1 (the probe lives as long as
# the game does, so GAME_PID stands for both).
start_detached() {
    local exe="$1/quillmere.exe"
    (cd "$1" && WINEDEBUG=-all exec wine "$PROBE" start "Z:${exe//\//\\}") >"$WORK/game.out" 2>"$WORK/game.err" &
    GAME_PID=$!
}

# Reads the box (the probe waits for it and presses OK) into BOX; with
# --places, the box's and its OK button's places into PLACES.
read_box() {
    BOX=$(WINEDEBUG=-all wine "$PROBE" message-box "$@" 2>&1 | tr -d '\r') || fail "no message box: $BOX"
    PLACES=""
    if [ "${1:-}" = --places ]; then
        PLACES=$(echo "$BOX" | tail -n 1)
        BOX=$(echo "$BOX" | sed '$d')
    fi
}

# True when the rectangle $1 (WxH+X+Y) lies within the rectangle $2.
inside() {
    local w h x y W H X Y
    read -r w h x y <<<"$(echo "$1" | sed 's/x/ /; s/\([+-]\)/ \1/g')"
    read -r W H X Y <<<"$(echo "$2" | sed 's/x/ /; s/\([+-]\)/ \1/g')"
    [ "$x" -ge "$X" ] && [ "$y" -ge "$Y" ] && [ $((x + w)) -le $((X + W)) ] && [ $((y + h)) -le $((Y + H)) ]
}

# The box read last, and its OK button, lie within the screen's work area.
check_box_fits() {
    local box ok work
    read -r _ box _ ok _ work <<<"$PLACES"
    [ -n "$work" ] || fail "no places of the box: $PLACES"
    inside "$box" "$work" || fail "$1: the box $box reaches out of the screen's work area $work"
    inside "$ok" "$work" || fail "$1: the OK button $ok is off the screen's work area $work"
    echo "$1: the box $box and its OK button $ok within the work area $work"
}

# The game runs its frames (its window shows something lit) and no box is
# there: the boxes come before the first frame, so none will.
runs_without_box() {
    wait_window
    until_true window_lit || fail "the game's window shows nothing"
    WINEDEBUG=-all wine "$PROBE" no-message-box || fail "a message box stands beside the running game"
}
window_lit() {
    window_shot now && lit now
}

# Ends the game by closing its window; status 0.
close_game() {
    wmctrl -c Quillmere || fail "wmctrl could not close the window"
    wait_exit
    [ "$STATUS" = 0 ] || fail "after closing the window the status is $STATUS"
}

windows_path() {
    local path=$1
    printf 'Z:%s' "${path//\//\\}"
}

# Opened inside the zip: Explorer's copy of the exe alone in the temporary folder.
temp=$(WINEDEBUG=-all wine "$PROBE" temp-folder | tr -d '\r')
temp_unix=$(WINEDEBUG=-all winepath -u "$temp" 2>/dev/null | tr -d '\r')
[ -d "$temp_unix" ] || fail "the temporary folder $temp ($temp_unix) is not there"
zipped="$temp_unix/Temp1_quillmere-windows-x64.zip/quillmere"
mkdir -p "$zipped" && cp "$TREE/quillmere.exe" "$zipped/"
start_detached "$zipped"
read_box
echo "$BOX" | grep -q '^There is no course in the folder Quillmere was started in:$' || fail "the box says: $BOX"
echo "$BOX" | grep -qi 'Temp1_quillmere-windows-x64.zip\\quillmere$' || fail "the box names no folder: $BOX"
echo "$BOX" | grep -q '^spell.csv: error: cannot be opened: ' || fail "the box does not name spell.csv: $BOX"
echo "$BOX" | grep -q 'Extract the whole zip first, then start quillmere.exe in the folder it made\.' ||
    fail "no advice to extract the zip: $BOX"
runs_without_box
close_game
echo "inside the zip: the box, then the game"

# The exe alone somewhere else.
mkdir "$WORK/alone" && cp "$TREE/quillmere.exe" "$WORK/alone/"
start_detached "$WORK/alone"
read_box
echo "$BOX" | grep -qF "$(windows_path "$WORK/alone")" || fail "the box names no folder: $BOX"
echo "$BOX" | grep -q '^spell.csv: error: cannot be opened: ' || fail "the box does not name spell.csv: $BOX"
if echo "$BOX" | grep -q 'Extract'; then fail "advice to extract outside the temporary folder: $BOX"; fi
runs_without_box
close_game
echo "no course: the box without the advice"

# Many errors: twenty sheets that cannot be opened and twenty spells whose
# attempts read "12abc". The box counts the errors that the game writes (each
# line of standard error that is an error), lists the first 15 of them in
# their order and counts the rest.
many="$WORK/many"
cp -R "$TREE" "$many"
{
    printf 'id,blockColumn,blockRow,imageFile,name\r\n1,0,0,units.png,Saelin\r\n'
    for i in $(seq 1 20); do printf '%d,0,0,gone%02d.png,Unit%d\r\n' $((i + 1)) "$i" "$i"; done
} >"$many/unit.csv"
{
    printf 'slot,name,stage,highlighted,note,dodgeCoef,patternCoef,difficulty,attemptsNeeded\r\n'
    for i in $(seq 0 19); do printf '%d,Spell%d,1,0,,1,0,0,12abc\r\n' "$i" "$i"; done
} >"$many/spell.csv"
DATA=$many
start_game
runs_without_box
close_game
without_mark "$WORK/game.err" | tr -d '\r' | sed -n 's/^quillmere: in [^:]*:[^:]*: //p' | grep -E '^[^ ]*: error: ' >"$WORK/errors"
errors=$(grep -c '' "$WORK/errors")
[ "$errors" -gt 16 ] || fail "only $errors errors written: $(cat "$WORK/game.err")"
grep -q 'gone01' "$WORK/errors" && grep -q '12abc' "$WORK/errors" || fail "not both kinds of error: $(cat "$WORK/errors")"
start_detached "$many"
read_box --places
check_box_fits "$errors errors on an 800 x 600 screen"
echo "$BOX" | grep -qF "The course in $(windows_path "$many") has $errors errors; the game goes on with what it could load." ||
    fail "the box's heading, for $errors errors: $BOX"
listed=$(echo "$BOX" | grep -E '^[^ ]*: error: ')
count=$(echo "$listed" | grep -c '')
[ "$count" -ge 3 ] && [ "$count" -le 15 ] || fail "$count errors listed: $BOX"
[ "$listed" = "$(head -n "$count" "$WORK/errors")" ] || fail "not the first $count errors: $BOX"
echo "$BOX" | grep -q "^\.\.\. and $((errors - count)) more: every line is in problems\.txt as below\.$" ||
    fail "the rest not counted: $BOX"
echo "$BOX" | grep -qF '.\quillmere.exe 2> problems.txt' || fail "no console route: $BOX"
runs_without_box
close_game
echo "$errors errors: $count listed and $((errors - count)) counted"

# One error: a quote never closed.
one="$WORK/one"
cp -R "$TREE" "$one"
cp "$FIXTURES"/base/*.csv "$one/" && cp "$FIXTURES"/unclosed-quote/spell.csv "$one/"
start_detached "$one"
read_box
echo "$BOX" | grep -q ' has 1 error; ' || fail "the box's heading: $BOX"
ERROR='spell\.csv:3: error: the quote at byte offset 111 is never closed'
echo "$BOX" | grep -q "^$ERROR" || fail "the error is not listed: $BOX"
runs_without_box
close_game
echo "1 error: listed"

# A warning alone (a sheet's name differs from its file's in case): no box.
warned="$WORK/warned"
cp -R "$TREE" "$warned"
cp "$FIXTURES"/base/*.csv "$warned/" && cp "$FIXTURES"/case-name/unit.csv "$warned/"
start_detached "$warned"
runs_without_box
close_game
echo "a warning alone: no box"

# A good course: no box.
start_detached "$TREE"
runs_without_box
close_game
echo "the shipped course: no box"

# From a console, standard error in a file: no box, the lines in the file.
DATA=$one
start_game
runs_without_box
grep -q ": $ERROR" "$WORK/game.err" || fail "standard error: $(cat "$WORK/game.err")"
close_game
echo "standard error in a file: no box"

# The Command Prompt, given README.txt's very line.
rm -f "$one/problems.txt"
(cd "$one" && WINEDEBUG=-all exec wine cmd /c '.\quillmere.exe 2> problems.txt') >"$WORK/game.out" 2>"$WORK/game.err" &
GAME_PID=$!
runs_without_box
close_game
[ "$(head -c 3 "$one/problems.txt" | od -An -tx1 | tr -d ' ')" = efbbbf ] ||
    fail "problems.txt does not start with the UTF-8 mark: $(head -c 16 "$one/problems.txt" | od -An -tx1)"
without_mark "$one/problems.txt" | grep -q "^quillmere: in .*\\\\one: $ERROR" ||
    fail "problems.txt: $(cat "$one/problems.txt" 2>&1)"
[ "$(grep -c $'\xEF\xBB\xBF' "$one/problems.txt")" = 1 ] || fail "problems.txt holds more than one mark"
echo "cmd's .\\quillmere.exe 2> problems.txt: no box, the UTF-8 mark and the lines in the file"

# Appended to (2>>), the file gets its lines and no second mark.
lines=$(grep -c '' "$one/problems.txt")
(cd "$one" && WINEDEBUG=-all exec wine cmd /c '.\quillmere.exe 2>> problems.txt') >"$WORK/game.out" 2>"$WORK/game.err" &
GAME_PID=$!
runs_without_box
close_game
[ "$(grep -c '' "$one/problems.txt")" -gt "$lines" ] || fail "2>> problems.txt: no lines added"
[ "$(grep -c $'\xEF\xBB\xBF' "$one/problems.txt")" = 1 ] || fail "2>> problems.txt: a second mark"
echo "cmd's .\\quillmere.exe 2>> problems.txt: the lines added, no second mark"
echo "PASS"
