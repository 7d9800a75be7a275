#!/bin/bash
# The zip's balance tool under wine against the Linux build's on the same
# course and seed: the listing, the course check (its findings and status),
# the play-time table with its runs spread over child processes of the exe,
# the tab-separated table in the one process, and the chart. Line ends
# aside, standard output and the chart must be the same bytes. The exe is
# started from a folder whose path has a space, as C:\Program Files has,
# and its child processes are started from there too.
#   balance.sh TOOL.exe LINUX_TOOL GAMEDATA FIXTURES
set -u
here=$(dirname "$0")
. "$here/wine_env.sh"
. "$here/../courses/course_lib.sh"
exe=$(realpath "$1")
linux=$(realpath "$2")
gamedata=$(realpath "$3")
fixtures=$(realpath "$4")
work=$(mktemp -d "${TMPDIR:-/tmp}/quillmere-balance.XXXXXX")
use_wine_prefix "$work/prefix"
trap 'drop_wine_prefix; rm -rf "$work"' EXIT
mkdir -p "$work/Program Files/Quillmere"
cp "$exe" "$work/Program Files/Quillmere/"
exe="$work/Program Files/Quillmere/$(basename "$exe")"

failed=""
# same NAME COURSE OPTIONS...: both tools in the course's folder (the
# default data folder of the zip's tool is the working folder), each
# writing chart.svg there when asked.
same() {
    local name=$1 course=$2
    shift 2
    mkdir -p "$work/$name-windows" "$work/$name-linux"
    (cd "$course" && env -u DISPLAY wine "$exe" "$@") >"$work/$name-windows/out.raw" 2>"$work/$name-windows/err"
    local windows_status=$?
    (cd "$course" && "$linux" --data . "$@") >"$work/$name-linux/out" 2>"$work/$name-linux/err"
    local linux_status=$?
    tr -d '\r' <"$work/$name-windows/out.raw" >"$work/$name-windows/out"
    if [ "$windows_status" != "$linux_status" ]; then
        echo "$name: status $windows_status under wine, $linux_status on Linux: $(cat "$work/$name-windows/err")" >&2
        failed="$failed $name"
    elif ! diff -u "$work/$name-linux/out" "$work/$name-windows/out" >&2; then
        echo "$name: the Windows tool printed other lines" >&2
        failed="$failed $name"
    elif [ ! -s "$work/$name-linux/out" ]; then
        echo "$name: nothing printed" >&2
        failed="$failed $name"
    else
        echo "$name: the same $(wc -l <"$work/$name-linux/out") lines"
    fi
    if [ -f "$course/chart.svg" ]; then
        mv "$course/chart.svg" "$work/$name-chart.svg"
        # The Windows tool has already written its chart: run the Linux one again for its own.
        (cd "$course" && "$linux" --data . "$@") >/dev/null 2>&1
        if ! tr -d '\r' <"$work/$name-chart.svg" | cmp -s - "$course/chart.svg"; then
            echo "$name: the charts differ" >&2
            failed="$failed $name-chart"
        else
            echo "$name: the same chart"
        fi
        rm -f "$course/chart.svg"
    fi
}

for name in shipped base utf8-table; do
    make_course "$work/$name" "$gamedata" "$fixtures" "$name" || failed="$failed $name"
done
same list "$work/shipped" --list
same check-shipped "$work/shipped" --check --runs 12 --jobs 3
same check-base "$work/base" --check --runs 8 --jobs 2
same check-utf8 "$work/utf8-table" --check
same table "$work/shipped" --runs 12 --seed 7 --jobs 3
same tsv-one-process "$work/shipped" --runs 6 --seed 3 --jobs 1 --tsv
same plot "$work/shipped" --runs 10 --jobs 2 --plot chart.svg
[ -z "$failed" ] || { echo "FAIL:$failed" >&2; exit 1; }
echo PASS
