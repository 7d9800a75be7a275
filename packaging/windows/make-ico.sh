#!/bin/sh
# Writes a Windows icon file holding the given PNG pictures as they are
# (an ICO directory of PNG entries, which Windows reads since Vista).
# Usage: make-ico.sh OUT.ico SIZE:PICTURE.png...   (SIZE in pixels, at most 256)
set -eu
out=$1
shift

# The bytes of a number, little-endian: le VALUE COUNT.
le() {
    value=$1
    count=$2
    while [ "$count" -gt 0 ]; do
        printf "\\$(printf '%03o' $((value & 255)))"
        value=$((value >> 8))
        count=$((count - 1))
    done
}

tmp=$out.tmp
{
    le 0 2
    le 1 2
    le $# 2
    offset=$((6 + 16 * $#))
    for entry in "$@"; do
        size=${entry%%:*}
        picture=${entry#*:}
        bytes=$(wc -c <"$picture")
        le $((size % 256)) 1     # 0 stands for 256
        le $((size % 256)) 1
        le 0 1                   # no palette
        le 0 1
        le 1 2                   # planes
        le 32 2                  # bits per pixel
        le "$bytes" 4
        le "$offset" 4
        offset=$((offset + bytes))
    done
    for entry in "$@"; do cat "${entry#*:}"; done
} >"$tmp"
mv "$tmp" "$out"
