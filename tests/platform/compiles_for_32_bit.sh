#!/bin/sh
# The game's code and the platform core (but the picture decoders, whose
# libraries' headers belong to each target) compile for a 32-bit target:
# with i686-w64-mingw32-g++ and with g++ -m32, each where it is installed
# (g++-mingw-w64-i686-posix, g++-multilib). A compiler counts as installed
# when it compiles a file of standard headers for its target: g++ -m32
# without g++-multilib compiles an empty main but finds no 32-bit header.
# Exit 77 (skipped) with neither.
# Usage: compiles_for_32_bit.sh SOURCE_DIR
set -u
src=$1
cd "$src" || exit 1
common="platform/core.cpp platform/draw.cpp platform/frame_rows.cpp platform/image.cpp
        platform/shown_frame.cpp platform/text.cpp platform/window/*.cpp
        data/*.cpp sim/*.cpp ui/*.cpp app/*.cpp"
tried=0
status=0
# Whether the compiler ("$@") compiles the C and C++ library headers the
# game's files take, as it compiles them.
compiles_headers() {
    printf '#include <cstdint>\n#include <cstdio>\n#include <string>\n#include <vector>\nint main() { return 0; }\n' |
        "$@" -std=c++17 -x c++ -fsyntax-only - >/dev/null 2>&1
}
# Four files at a time; each failing file is named.
compile() {
    label=$1
    shift
    tried=1
    if ! printf '%s\n' $files | xargs -P 4 -I FILE sh -c \
            '"$@" -std=c++17 -Wall -Wextra -Wpedantic -I. -fsyntax-only FILE || { echo "FAIL: $0 does not compile FILE"; exit 1; }' \
            "$label" "$@"; then
        status=1
        return
    fi
    echo "$label compiles $(echo $files | wc -w) files"
}
if command -v i686-w64-mingw32-g++ >/dev/null 2>&1; then
    if compiles_headers i686-w64-mingw32-g++; then
        files="$common platform/win32/system.cpp"
        compile i686-w64-mingw32-g++ i686-w64-mingw32-g++
    else
        echo "i686-w64-mingw32-g++ cannot compile the standard headers: not tried"
    fi
fi
# g++ -m32 needs the 32-bit C and C++ library headers (g++-multilib).
if command -v g++ >/dev/null 2>&1; then
    if compiles_headers g++ -m32; then
        files="$common platform/posix/system.cpp"
        compile "g++ -m32" g++ -m32
    else
        echo "g++ -m32 cannot compile the standard headers (g++-multilib is not installed): not tried"
    fi
fi
[ $tried = 1 ] || { echo "no 32-bit compiler that compiles the standard headers (g++-mingw-w64-i686-posix, g++-multilib): skipped"; exit 77; }
exit $status
