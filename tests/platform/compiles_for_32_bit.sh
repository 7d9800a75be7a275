#!/bin/sh
# The game's code and the platform core (but the picture decoders, whose
# libraries' headers belong to each target) compile for a 32-bit target:
# with i686-w64-mingw32-g++ and with g++ -m32, each where it is installed
# (g++-mingw-w64-i686-posix, g++-multilib). Exit 77 (skipped) with neither.
# Usage: compiles_for_32_bit.sh SOURCE_DIR
set -u
src=$1
cd "$src" || exit 1
common="platform/core.cpp platform/draw.cpp platform/frame_rows.cpp platform/image.cpp
        platform/shown_frame.cpp platform/text.cpp platform/window/*.cpp
        data/*.cpp sim/*.cpp ui/*.cpp app/*.cpp"
tried=0
status=0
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
    files="$common platform/win32/system.cpp"
    compile i686-w64-mingw32-g++ i686-w64-mingw32-g++
fi
# g++ -m32 needs the 32-bit C and C++ libraries' headers (g++-multilib): a
# bare main compiles without them (clang's libclang-rt-14-dev brings the
# 32-bit libstdc++ alone), so the probe includes a standard header.
if printf '#include <vector>\nint main() { return 0; }\n' | g++ -m32 -x c++ -fsyntax-only - >/dev/null 2>&1; then
    files="$common platform/posix/system.cpp"
    compile "g++ -m32" g++ -m32
fi
[ $tried = 1 ] || { echo "no 32-bit compiler installed (g++-mingw-w64-i686-posix, g++-multilib): skipped"; exit 77; }
exit $status
