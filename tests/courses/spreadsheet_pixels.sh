#!/bin/sh
# The shipped spell table as a German spreadsheet saves it plays the shipped
# course: tests/fixtures/courses/german-spreadsheet/spell.csv is what
# LibreOffice 7.4 with de-DE as its locale made of the shipped table
# (imported as UTF-8 with en-US numbers, saved as "Text CSV" with
# semicolons and UTF-8, the filter options 59,34,76,1,,1031,false,true,true),
# and the same text with a byte order mark and CR LF is what a German
# Excel's "CSV UTF-8" writes. Each is drawn with the very pixels of the
# shipped course for 300 frames, with only the line that names the
# semicolons; and the balance tool's run of all its spells ends as the
# shipped course's does.
#   spreadsheet_pixels.sh GAME GAMEDATA FIXTURES TOOL [RUNNER]
# TOOL: the balance tool, or - for none. GAME is run as RUNNER GAME.
set -u
. "$(dirname "$0")/course_lib.sh"
pixels_test "spreadsheet pixels" "$@"
tool=$4
table="$fixtures/german-spreadsheet/spell.csv"
warning="spell.csv:1: warning: the cells are separated by semicolons and the numbers may have decimal commas (a spreadsheet's CSV where the decimal separator is a comma); the game reads the table so"

mkdir "$work/shipped" "$work/libreoffice" "$work/excel" || fail "no work folder"
cp "$gamedata"/* "$work/shipped/"
cp "$gamedata"/* "$work/libreoffice/"
cp "$gamedata"/* "$work/excel/"
cp "$table" "$work/libreoffice/spell.csv"
{ printf '\357\273\277'; sed 's/$/\r/' "$table"; } >"$work/excel/spell.csv"
grep -q ';0,98;' "$work/excel/spell.csv" || fail "the table has no decimal comma"

# The balance run's summary of a course: what follows the counts.
summary() { "$tool" --check --data "$1" | tail -n 1 | sed 's/^[^;]*; //'; }
for course in shipped libreoffice excel; do
    pixels_frames "$work/$course"
    if [ "$course" = shipped ]; then
        [ -s "$work/$course.err" ] && fail "the shipped course gave lines: $(cat "$work/$course.err")"
        continue
    fi
    tr -d '\r' <"$work/$course.err" | grep -v "^quillmere: in .*: $warning\$" | grep -q . &&
        fail "the $course table gave other lines: $(cat "$work/$course.err")"
    grep -q "$warning" "$work/$course.err" || fail "the $course table's semicolons are not named"
    cmp -s "$work/shipped.frames" "$work/$course.frames" ||
        fail "the $course table draws other pixels than the shipped course (first frame that differs: $(diff "$work/shipped.frames" "$work/$course.frames" | sed -n 2p))"
    if [ "$tool" != - ]; then
        [ -n "${shipped:-}" ] || shipped=$(summary "$work/shipped")
        ours=$(summary "$work/$course")
        [ "$shipped" = "$ours" ] || fail "the $course table's balance run differs: $ours against $shipped"
    fi
done
echo "spreadsheet pixels: the LibreOffice and Excel forms of the shipped table draw its 300 frames and end its runs alike"
