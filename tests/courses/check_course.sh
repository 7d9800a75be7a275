#!/bin/sh
# One course of tests/fixtures/courses against what the course check prints
# and what the game (headless) writes on standard error:
#   check_course.sh TOOL GAME GAMEDATA FIXTURES CASE
# The course (made by course_lib.sh) is the shipped pictures, the tables of
# FIXTURES/base, then the files of FIXTURES/CASE (after removing the names
# listed in its file `remove`). `options` holds more options for the check. The check's output
# must equal expected-check.txt and its exit status expected-status; the
# game's lines, with the course folder written COURSE, those of
# expected-check.txt (course_lib.sh). CASE "shipped" is the shipped course
# itself, which must give no finding and no line.
set -u
tool=$1
game=$2
gamedata=$3
fixtures=$4
name=$5
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "course $name: $*" >&2; exit 1; }

. "$(dirname "$0")/course_lib.sh"
course="$work/course"
make_course "$course" "$gamedata" "$fixtures" "$name" || fail "the course could not be made"
dir="$fixtures/$name"
options=""
[ "$name" != shipped ] && [ -f "$dir/options" ] && options=$(cat "$dir/options")

# shellcheck disable=SC2086
"$tool" --check --data "$course" $options >"$work/check.txt" 2>"$work/check.err"
status=$?
(cd "$course" && "$game") >/dev/null 2>"$work/game.raw" || fail "the game ended with status $?"
sed "s|$course|COURSE|g" "$work/game.raw" >"$work/game.txt"

if [ "$name" = shipped ]; then
    [ "$status" -eq 0 ] || fail "the check ended with status $status: $(cat "$work/check.txt" "$work/check.err")"
    [ "$(wc -l <"$work/check.txt")" -eq 1 ] && grep -q '^0 errors, 0 warnings; ' "$work/check.txt" ||
        fail "the shipped course has findings: $(cat "$work/check.txt")"
    game_lines_as_expected "$fixtures" "$name" "$work/game.txt" || exit 1
    echo "course shipped: no finding, no line"
    exit 0
fi

diff -u "$dir/expected-check.txt" "$work/check.txt" >&2 || fail "the check printed other findings"
expected_status=$(cat "$dir/expected-status")
[ "$status" -eq "$expected_status" ] || fail "the check ended with status $status, not $expected_status"
game_lines_as_expected "$fixtures" "$name" "$work/game.txt" || exit 1
echo "course $name: findings, status $status and the game's lines as expected"
