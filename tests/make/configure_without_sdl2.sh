#!/bin/sh
# A build without a window backend (QUILLMERE_BACKEND=none) configures where
# pkg-config finds no SDL2, and the SDL backend's build refuses to there: the
# one library that only the SDL backend needs is looked for by it alone.
# Usage: configure_without_sdl2.sh SOURCE_DIR
set -eu
src=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# pkg-config sees no .pc file at all.
export PKG_CONFIG_LIBDIR="$work/no-pc-files"
if ! cmake -S "$src" -B "$work/none" -DQUILLMERE_BACKEND=none \
        -DQUILLMERE_TESTS=ON -DQUILLMERE_BENCHMARKS=OFF >"$work/none.log" 2>&1; then
    cat "$work/none.log"
    echo "the build without a window backend needs something pkg-config cannot find"
    exit 1
fi
if grep -q '^quillmere:' "$work/none/Makefile" 2>/dev/null; then
    echo "the build without a window backend still makes the game's executable"
    exit 1
fi
if cmake -S "$src" -B "$work/sdl" -DQUILLMERE_BACKEND=sdl >"$work/sdl.log" 2>&1; then
    echo "the SDL backend's build configured without SDL2: this test no longer hides it"
    exit 1
fi
grep -q "sdl2" "$work/sdl.log" || { cat "$work/sdl.log"; echo "the SDL backend's build failed, but not for SDL2"; exit 1; }
echo "configures without SDL2 (QUILLMERE_BACKEND=none); the SDL backend asks for it"
