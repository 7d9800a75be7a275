#!/bin/sh
# The table cases of one file (table_cases.sh), each a course checked as
# check_course.sh checks the courses of tests/fixtures/courses:
#   check_tables.sh TOOL GAME GAMEDATA FIXTURES CASES
set -u
here=$(dirname "$0")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
names=$("$here/table_cases.sh" "$5" "$4" "$work/fixtures") || { echo "the table cases could not be made" >&2; exit 1; }
failed=""
for name in $names; do
    "$here/check_course.sh" "$1" "$2" "$3" "$work/fixtures" "$name" || failed="$failed $name"
done
[ -z "$failed" ] || { echo "FAIL: table cases:$failed" >&2; exit 1; }
