#!/bin/bash
# The table cases of one file (tests/courses/table_cases.sh) through the
# Windows build's game, as courses.sh runs the fixture courses:
#   table_cases.sh GAME.exe GAMEDATA FIXTURES CASES
set -u
here=$(dirname "$0")
work=$(mktemp -d "${TMPDIR:-/tmp}/quillmere-table-cases.XXXXXX")
trap 'rm -rf "$work"' EXIT
names=$("$here/../courses/table_cases.sh" "$4" "$3" "$work/fixtures") || exit 1
# shellcheck disable=SC2086
"$here/courses.sh" "$1" "$2" "$work/fixtures" $names
