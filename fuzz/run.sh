#!/bin/sh
# Runs both fuzz targets side by side for a bounded time.
#   fuzz/run.sh BUILD_DIR SECONDS [JOBS]
# Corpora grow in BUILD_DIR/corpus-*; crashing inputs land in
# BUILD_DIR/artifacts; logs in BUILD_DIR/*.log. Exit status 1 when either
# target found a crash.
set -u
build=${1:?build folder}
seconds=${2:-60}
jobs=${3:-1}
root=$(cd "$(dirname "$0")/.." && pwd)

mkdir -p "$build/corpus-tables" "$build/corpus-game" "$build/seeds" "$build/artifacts"
# The targets change into a directory of their own: every path is absolute.
build=$(cd "$build" && pwd)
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

fork=""
[ "$jobs" -gt 1 ] && fork="-fork=$jobs"

run() {
    name=$1
    shift
    "$build/fuzz_$name" $fork -max_total_time="$seconds" -print_final_stats=1 \
        -dict="$root/fuzz/tables.dict" -artifact_prefix="$build/artifacts/$name-" \
        "$@" "$build/corpus-$name" "$build/seeds" > "$build/$name.log" 2>&1
}
run tables -max_len=20000 -timeout=20 &
tables=$!
run game -max_len=8192 -timeout=30 &
game=$!
wait $tables
tablesStatus=$?
wait $game
gameStatus=$?

for name in tables game; do
    echo "== fuzz_$name ($seconds s, $jobs job(s)): $build/$name.log"
    # The last status line carries the total of executions (#N).
    grep -E '^#[0-9]+' "$build/$name.log" | tail -1
    grep -E 'stat::number_of_executed_units|exiting:|ERROR|SUMMARY|quillmere fuzz:' \
        "$build/$name.log" | tail -6
done
ls "$build/artifacts" | sed 's/^/artifact: /'
[ $tablesStatus -eq 0 ] && [ $gameStatus -eq 0 ]
