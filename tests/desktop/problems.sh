#!/bin/bash
# The window game says what is wrong on standard error: started in a folder
# without its files it writes one line per missing file, naming the folder,
# and still opens its window; started with the shipped data it writes
# nothing. Lines that libraries may write (not led by "quillmere: ") are
# not the game's and are left out.
. "$(dirname "$0")/lib.sh"

start_x
start_game
wait_window
kill -TERM "$GAME_PID"
wait_exit
[ "$STATUS" = 0 ] || fail "with the shipped data the status is $STATUS"
grep '^quillmere: ' "$WORK/game.err" && fail "with the shipped data the game wrote the lines above"

mkdir "$WORK/empty"
DATA="$WORK/empty"
start_game
wait_window
kill -TERM "$GAME_PID"
wait_exit
[ "$STATUS" = 0 ] || fail "in an empty folder the status is $STATUS"
folder=$(cd "$DATA" && pwd -P)
missing="cannot be opened: No such file or directory"
printf 'quillmere: in %s: %s: %s\n' "$folder" "spell.csv: error" "$missing" "$folder" "unit.csv: error" "$missing" \
    "$folder" "off.png: warning" "$missing; the normal-pace toggle shows nothing (its place still takes clicks)" \
    "$folder" "on.png: warning" "$missing; the fast-pace toggle shows nothing (its place still takes clicks)" \
    "$folder" "statusbar.PNG: warning" "$missing; the status panel has no background" >"$WORK/expected.err"
grep '^quillmere: ' "$WORK/game.err" >"$WORK/lines.err"
diff -u "$WORK/expected.err" "$WORK/lines.err" >&2 || fail "in an empty folder the game wrote other lines"
echo "PASS"
