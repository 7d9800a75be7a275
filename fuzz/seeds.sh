#!/bin/sh
# The fuzz targets' seed files, made in BUILD_DIR/seeds (the tables and the
# game: the regression inputs and the shipped tables as one input) and
# BUILD_DIR/seeds-image (every kind of PNG and JPEG of the platform tests,
# the shipped pictures and the image regression inputs).
#   fuzz/seeds.sh BUILD_DIR
# fuzz/run.sh starts its runs from them; make test runs every one through
# the sanitized build of the targets (tests/sanitize/).
set -eu
build=${1:?build folder}
root=$(cd "$(dirname "$0")/.." && pwd)

mkdir -p "$build/seeds" "$build/seeds-image"
cp "$root"/tests/fixtures/data/regress/* "$build/seeds/"
# The shipped tables as one input, with a little steering for the game.
{
    cat "$root/gamedata/spell.csv"
    printf '##unit.csv\n'
    cat "$root/gamedata/unit.csv"
    # Two scripted random values, a release and a press on the speed toggle, then
    # presses and releases spread over the window.
    printf '##play\n\002\000\000\000\377\377\001\346\326\000\346\326\001'
    i=0
    while [ $i -lt 100 ]; do
        printf "\\$(printf %03o $(( (i * 37) % 256 )))\\$(printf %03o $(( (i * 91) % 256 )))\\$(printf %03o $(( i % 2 )))"
        i=$((i + 1))
    done
} > "$build/seeds/shipped-tables"
# Images: every kind of PNG and JPEG of the platform tests, and the shipped ones.
cp "$root"/tests/fixtures/platform/*.png "$root"/tests/fixtures/platform/*.jpg \
    "$root"/gamedata/*.png "$root"/gamedata/*.PNG "$build/seeds-image/"
if [ -d "$root/tests/fixtures/platform/regress" ]; then
    cp "$root"/tests/fixtures/platform/regress/* "$build/seeds-image/"
fi
