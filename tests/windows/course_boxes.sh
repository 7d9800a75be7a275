#!/bin/bash
# The boxes of a game started as Explorer starts it, with no standard error
# (by the probe, which has it started with no standard handles):
# - the exe alone in a folder of the temporary folder, as when it is opened
#   inside the zip: one box naming the folder and spell.csv, with the advice
#   to extract the zip; after OK the game goes on, and no other box comes;
# - the exe alone elsewhere: the same box without that advice;
# - a course with 20 errors: one box with the first 15 and "and 5 more";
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

# Reads the box (the probe waits for it and presses OK) into BOX.
read_box() {
    BOX=$(WINEDEBUG=-all wine "$PROBE" message-box 2>&1 | tr -d '\r') || fail "no message box: $BOX"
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

# Twenty errors, 15 listed: ten sheets that cannot be opened, then ten ids
# that are not wholly numbers (the check lists ten lines of one kind).
many="$WORK/many"
cp -R "$TREE" "$many"
{
    printf 'id,blockColumn,blockRow,imageFile,name\r\n1,0,0,units.png,Saelin\r\n'
    for i in $(seq 1 10); do printf '%d,0,0,gone%02d.png,Unit%d\r\n' $((i + 1)) "$i" "$i"; done
    for i in $(seq 11 20); do printf '%dx,0,0,units.png,Unit%d\r\n' $((i + 1)) "$i"; done
} >"$many/unit.csv"
start_detached "$many"
read_box
echo "$BOX" | grep -qF "The course in $(windows_path "$many") has 20 errors; the game goes on with what it could load." ||
    fail "the box's heading: $BOX"
[ "$(echo "$BOX" | grep -c '^unit\.csv:[0-9]*: error: ')" = 15 ] || fail "not 15 lines listed: $BOX"
echo "$BOX" | grep -q ' gone01\.png ' && echo "$BOX" | grep -q ' gone10\.png ' &&
    echo "$BOX" | grep -q '^unit\.csv:17: error: id "16x" ' || fail "not the first 15: $BOX"
echo "$BOX" | grep -q '^\.\.\. and 5 more\.$' || fail "the rest not counted: $BOX"
echo "$BOX" | grep -qF '.\quillmere.exe 2> problems.txt' || fail "no console route: $BOX"
runs_without_box
close_game
echo "20 errors: 15 listed and 5 counted"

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
grep -q "^quillmere: in .*\\\\one: $ERROR" "$one/problems.txt" ||
    fail "problems.txt: $(cat "$one/problems.txt" 2>&1)"
echo "cmd's .\\quillmere.exe 2> problems.txt: no box, the lines in the file"
echo "PASS"
