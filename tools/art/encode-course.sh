#!/bin/sh
# Encodes a course's tables from their UTF-8 sources (make course):
#   encode-course.sh SRC DEST
# Every SRC/*.csv is written as DEST/*.csv in Shift-JIS with CR LF, as the
# game reads it (encode-table.sh). Other files are not touched. Stops at the
# first table that cannot be encoded, saying where.
set -eu
src=$1
dest=$2
here=$(dirname "$0")
[ -d "$src" ] || { echo "encode-course: $src is not a folder" >&2; exit 1; }
mkdir -p "$dest"
found=0
for source in "$src"/*.csv; do
    [ -f "$source" ] || continue
    found=1
    table="$dest/$(basename "$source")"
    sh "$here/encode-table.sh" "$source" "$table"
    echo "encode-course: $table from $source" >&2
done
[ "$found" = 1 ] || { echo "encode-course: no .csv file in $src" >&2; exit 1; }
