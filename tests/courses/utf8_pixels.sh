#!/bin/sh
# An Excel-style UTF-8 course (tests/fixtures/courses/utf8-excel: a byte
# order mark, CR LF, Japanese names) is drawn with the very pixels of the
# same course encoded by make course, frame by frame; and its names are on
# the screen (the same course with other names draws other pixels).
#   utf8_pixels.sh GAME GAMEDATA FIXTURES ENCODER [RUNNER]
# GAME is run as RUNNER GAME (RUNNER: wine for the Windows build's game).
set -u
. "$(dirname "$0")/course_lib.sh"
pixels_test "utf8 pixels" "$@"
encoder=$4

make_course "$work/utf8" "$gamedata" "$fixtures" utf8-excel || fail "the course could not be made"
make_course "$work/encoded" "$gamedata" "$fixtures" utf8-excel || fail "the course could not be made"
sh "$encoder" "$fixtures/utf8-excel" "$work/encoded" 2>/dev/null || fail "make course refused the tables"
head -c 3 "$work/encoded/spell.csv" | od -An -tx1 | grep -q 'ef bb bf' && fail "make course kept the mark"
make_course "$work/renamed" "$gamedata" "$fixtures" utf8-excel || fail "the course could not be made"
sed 's/朝霧の小径/Asagiri/' "$fixtures/utf8-excel/spell.csv" >"$work/renamed/spell.csv"

for course in utf8 encoded renamed; do
    pixels_frames "$work/$course"
    [ -s "$work/$course.err" ] && fail "the game wrote lines about $work/$course: $(cat "$work/$course.err")"
done
cmp -s "$work/utf8.frames" "$work/encoded.frames" ||
    fail "the UTF-8 course draws other pixels than its make course form (first frame that differs: $(diff "$work/utf8.frames" "$work/encoded.frames" | sed -n 2p))"
cmp -s "$work/utf8.frames" "$work/renamed.frames" && fail "the names are not on the screen: renaming a spell changed no pixel"
echo "utf8 pixels: 300 frames as make course's form, the names drawn"
