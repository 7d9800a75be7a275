#!/bin/sh
# Runs the fuzz targets side by side for a bounded time.
#   fuzz/run.sh BUILD_DIR SECONDS [JOBS]
# Corpora grow in BUILD_DIR/corpus-*; crashing inputs land in
# BUILD_DIR/artifacts; logs in BUILD_DIR/*.log. Exit status 1 when any
# target found a crash.
# The image target also fails on any single allocation above 160 MB or a
# resident size above 1 GB: the largest image the loader accepts needs far
# less, so more means a file made it allocate beyond its limits.
set -u
build=${1:?build folder}
seconds=${2:-60}
jobs=${3:-1}
root=$(cd "$(dirname "$0")/.." && pwd)

mkdir -p "$build/corpus-tables" "$build/corpus-game" "$build/corpus-image" "$build/artifacts"
# The targets change into a directory of their own: every path is absolute.
build=$(cd "$build" && pwd)
"$root/fuzz/seeds.sh" "$build" || exit 1

fork=""
[ "$jobs" -gt 1 ] && fork="-fork=$jobs"

run() {
    name=$1
    dict=$2
    seeds=$3
    shift 3
    "$build/fuzz_$name" $fork -max_total_time="$seconds" -print_final_stats=1 \
        -dict="$root/fuzz/$dict" -artifact_prefix="$build/artifacts/$name-" \
        "$@" "$build/corpus-$name" "$build/$seeds" > "$build/$name.log" 2>&1
}
run tables tables.dict seeds -max_len=20000 -timeout=20 &
tables=$!
run game tables.dict seeds -max_len=8192 -timeout=30 &
game=$!
run image image.dict seeds-image -max_len=16384 -timeout=20 -rss_limit_mb=1024 \
    -malloc_limit_mb=160 &
image=$!
wait $tables
tablesStatus=$?
wait $game
gameStatus=$?
wait $image
imageStatus=$?

for name in tables game image; do
    echo "== fuzz_$name ($seconds s, $jobs job(s)): $build/$name.log"
    # The last status line carries the total of executions (#N).
    grep -E '^#[0-9]+' "$build/$name.log" | tail -1
    grep -E 'stat::number_of_executed_units|exiting:|ERROR|SUMMARY|quillmere fuzz:' \
        "$build/$name.log" | tail -6
done
ls "$build/artifacts" | sed 's/^/artifact: /'
[ $tablesStatus -eq 0 ] && [ $gameStatus -eq 0 ] && [ $imageStatus -eq 0 ]
