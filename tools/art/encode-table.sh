#!/bin/sh
# Writes a table as a spreadsheet on a Japanese desktop saves it: Shift-JIS
# (code page 932) with CR LF line ends, from its UTF-8 source with LF ends.
#   encode-table.sh SOURCE.csv TABLE.csv          write TABLE.csv
#   encode-table.sh --check SOURCE.csv TABLE.csv  fail unless TABLE.csv is
#                                                 exactly that encoding
set -eu
check=0
if [ "$1" = "--check" ]; then check=1; shift; fi
source=$1
table=$2
tmp=$(mktemp)
trap 'rm -f "$tmp" "$tmp.crlf"' EXIT
iconv -f UTF-8 -t CP932 "$source" > "$tmp"
sed 's/$/\r/' "$tmp" > "$tmp.crlf"
if [ "$check" = 1 ]; then
    if ! cmp -s "$tmp.crlf" "$table"; then
        echo "$table is not the Shift-JIS, CR LF form of $source (run: make art)" >&2
        exit 1
    fi
else
    cp "$tmp.crlf" "$table"
fi
