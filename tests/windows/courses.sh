#!/bin/bash
# The courses of tests/fixtures/courses through the Windows build's game
# (headless, under wine, with no display), one after another in one prefix:
# each must end with status 0 and write, line ends aside, the very lines that
# the Linux build's game writes (those its expected-check.txt gives, and
# none for the shipped course: course_lib.sh).
#   courses.sh GAME.exe GAMEDATA FIXTURES CASE...
set -u
here=$(dirname "$0")
. "$here/wine_env.sh"
. "$here/../courses/course_lib.sh"
game=$1
gamedata=$2
fixtures=$3
shift 3
work=$(mktemp -d "${TMPDIR:-/tmp}/quillmere-courses.XXXXXX")
use_wine_prefix "$work/prefix"
trap 'drop_wine_prefix; rm -rf "$work"' EXIT

failed=""
for name in "$@"; do
    course="$work/$name"
    if ! make_course "$course" "$gamedata" "$fixtures" "$name"; then
        failed="$failed $name"
        continue
    fi
    (cd "$course" && env -u DISPLAY wine "$game") >/dev/null 2>"$work/$name.raw"
    status=$?
    # The game names its folder as Windows does: drive Z: is wine's root.
    windows_folder="Z:${course//\//\\}"
    while IFS= read -r line || [ -n "$line" ]; do
        line=${line%$'\r'}
        printf '%s\n' "${line//"$windows_folder"/COURSE}"
    done <"$work/$name.raw" >"$work/$name.txt"
    if [ "$status" -ne 0 ]; then
        echo "course $name: the game ended with status $status: $(cat "$work/$name.txt")" >&2
        failed="$failed $name"
    elif game_lines_as_expected "$fixtures" "$name" "$work/$name.txt"; then
        echo "course $name: the Windows build's lines as expected"
    else
        failed="$failed $name"
    fi
done
[ -z "$failed" ] || { echo "FAIL: courses whose lines differ:$failed" >&2; exit 1; }
