#!/bin/bash
# The zip's README.txt as Notepad opens it: UTF-8 with a byte-order mark
# (which every Notepad reads, whatever the system's code page), every line
# ending in CR LF. Its glossary holds every Japanese word the game draws
# (tests/help/words_on_screen.sh, which checks every copy of the player's
# help alike), and it tells to extract the zip first, the lowest Windows
# version, how to see a course's problems from a console (in a form that cmd
# and PowerShell both take) and in the debugger output, and how to run the
# balance tool, and names the authors' guide beside it. The guide
# (courses.txt, docs/courses.md's text) and the licence texts in licences\
# are kept as Notepad opens them too.
#   $1 = README.txt, $2 = the source folder
set -u
README=$1
SOURCES=$2
export LC_ALL=C.UTF-8
fail() {
    echo "FAIL: $*" >&2
    exit 1
}

# A text as Notepad reads it: the mark, UTF-8, CR LF at the end of every line.
notepad_text() {
    local file=$1 name lines crlf
    name=${file#"$(dirname "$README")/"}
    [ "$(head -c 3 "$file" | od -An -tx1 | tr -d ' ')" = efbbbf ] || fail "$name does not begin with a UTF-8 byte-order mark"
    iconv -f UTF-8 -t UTF-8 "$file" >/dev/null 2>&1 || fail "$name is not valid UTF-8"
    lines=$(grep -c '' "$file")
    crlf=$(grep -c $'\r$' "$file")
    [ "$lines" = "$crlf" ] || fail "$((lines - crlf)) of $lines lines of $name do not end in CR LF"
    [ "$(tail -c 2 "$file" | od -An -tx1 | tr -d ' ')" = 0d0a ] || fail "$name does not end with a line break"
}
notepad_text "$README"
TREE=$(dirname "$README")
notepad_text "$TREE/courses.txt"
tail -c +4 "$TREE/courses.txt" | tr -d '\r' | cmp -s - "$SOURCES/docs/courses.md" ||
    fail "courses.txt is not the text of docs/courses.md"
count=0
for licence in "$TREE"/licences/*.txt; do
    notepad_text "$licence"
    count=$((count + 1))
done
[ "$count" -ge 5 ] || fail "only $count licence texts in licences"

"$SOURCES"/tests/help/words_on_screen.sh "$SOURCES" "$README" || fail "the glossary of the zip's README.txt"

grep -qF '.\quillmere.exe 2> problems.txt' "$README" || fail "README.txt does not show .\quillmere.exe 2> problems.txt"
grep -qF 'extract the whole zip first' "$README" || fail "README.txt does not say to extract the zip first"
grep -qF 'Windows 8 or later' "$README" || fail "README.txt does not name the lowest Windows version"
grep -qF 'quillmere-balance.exe --check' "$README" || fail "README.txt does not show the balance tool's check"
grep -qF 'DebugView' "$README" || fail "README.txt does not name DebugView for the debugger output"
grep -qF 'courses.txt' "$README" || fail "README.txt does not name the authors' guide, courses.txt"
echo "PASS"
