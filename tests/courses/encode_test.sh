#!/bin/sh
# make course's encoder (tools/art/encode-course.sh): a UTF-8 table with a
# byte order mark and CR LF ends becomes Shift-JIS with CR LF and no mark; a
# table with a character that code page 932 lacks is refused with its file
# and line, and leaves the course's table as it was.
#   encode_test.sh SOURCE_DIR FIXTURES
set -u
tools=$1
fixtures=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "encode test: $*" >&2; exit 1; }

sh "$tools/encode-course.sh" "$fixtures/sources" "$work/course" 2>"$work/log" ||
    fail "a good table was refused: $(cat "$work/log")"
# slot,name / 0,朝霧 in code page 932
printf 'slot,name\r\n0,\222\251\226\266\r\n' >"$work/expected.csv"
cmp "$work/expected.csv" "$work/course/good.csv" || fail "good.csv is not its Shift-JIS, CR LF form"

printf 'kept\r\n' >"$work/course/bad.csv"
if sh "$tools/encode-course.sh" "$fixtures/sources-bad" "$work/course" 2>"$work/log"; then
    fail "a table with ñ was encoded"
fi
grep -q "sources-bad/bad.csv:2: a character here has no code page 932 (Shift-JIS) form: 1,Second ñ" "$work/log" ||
    fail "the refusal does not name the line: $(cat "$work/log")"
[ "$(cat "$work/course/bad.csv")" = "$(printf 'kept\r')" ] || fail "the refused table was overwritten"
echo "encode test: good table encoded, bad one refused at its line"
