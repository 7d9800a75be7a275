#!/bin/sh
# Writes a table as a spreadsheet on a Japanese desktop saves it: Shift-JIS
# (code page 932) with CR LF line ends, from its UTF-8 source with LF (or
# CR LF) ends; a UTF-8 byte order mark at the start is dropped.
#   encode-table.sh SOURCE.csv TABLE.csv          write TABLE.csv
#   encode-table.sh --check SOURCE.csv TABLE.csv  fail unless TABLE.csv is
#                                                 exactly that encoding
# A source that is not UTF-8, or that holds a character code page 932 lacks,
# is refused with the line it is on; TABLE.csv is then left as it was.
set -eu
check=0
if [ "$1" = "--check" ]; then check=1; shift; fi
source=$1
table=$2
tmp=$(mktemp)
trap 'rm -f "$tmp" "$tmp.lf" "$tmp.crlf" "$tmp.line"' EXIT
fail() { echo "encode-table: $*" >&2; exit 1; }

[ -f "$source" ] || fail "$source: no such file"
# LF ends, no byte order mark.
sed '1s/^\xEF\xBB\xBF//; s/\r$//' "$source" > "$tmp.lf"
if ! iconv -f UTF-8 -t UTF-8 "$tmp.lf" > /dev/null 2>&1; then
    fail "$source is not UTF-8 text (is it already Shift-JIS?)"
fi
if ! iconv -f UTF-8 -t CP932 "$tmp.lf" > "$tmp" 2>/dev/null; then
    # Find the first line that does not convert, and say what is on it.
    n=0
    while IFS= read -r line || [ -n "$line" ]; do
        n=$((n + 1))
        printf '%s\n' "$line" > "$tmp.line"
        if ! iconv -f UTF-8 -t CP932 "$tmp.line" > /dev/null 2>&1; then
            fail "$source:$n: a character here has no code page 932 (Shift-JIS) form: $line"
        fi
    done < "$tmp.lf"
    fail "$source cannot be written in code page 932"
fi
sed 's/$/\r/' "$tmp" > "$tmp.crlf"
if [ "$check" = 1 ]; then
    if ! cmp -s "$tmp.crlf" "$table"; then
        echo "$table is not the Shift-JIS, CR LF form of $source (run: make art)" >&2
        exit 1
    fi
else
    cp "$tmp.crlf" "$table"
fi
