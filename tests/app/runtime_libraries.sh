#!/bin/sh
# The game draws its text from the compiled-in glyph table: the executable
# needs no FreeType and calls no iconv (nor does it read a font file).
#   runtime_libraries.sh GAME
set -u
game=$1
fail() { echo "runtime libraries: $*" >&2; exit 1; }
needed=$(objdump -p "$game" | awk '$1 == "NEEDED" { print $2 }') || fail "objdump cannot read $game"
[ -n "$needed" ] || fail "objdump lists no libraries for $game"
echo "$needed" | grep -q '^libc\.so' || fail "libc is not among the libraries: $needed"
echo "$needed" | grep -qi freetype && fail "the game still needs FreeType: $needed"
imports=$(nm -D --undefined-only "$game") || fail "nm cannot read $game"
echo "$imports" | grep -qi iconv && fail "the game still calls iconv: $(echo "$imports" | grep -i iconv)"
echo "$imports" | grep -q '^ *U FT_' && fail "the game still calls FreeType"
strings "$game" | grep -q 'mplus_j10r' && fail "the game still names a font file"
echo "runtime libraries: $(echo $needed)"
