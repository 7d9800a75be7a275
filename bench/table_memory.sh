#!/bin/bash
# Peak resident memory and frame times of the game (headless, pace 5) on
# hostile tables: blank lines, one-cell lines, megabyte cells, 10^6 short
# rows, 200 MB of random bytes, and 200 MB whose first 0x1A byte (the end of
# a table) is at offset 728. Prints one line per table; passes or fails
# nothing. The memory per byte of the file is counted over the peak of the
# shipped tables.
#
# Usage: table_memory.sh PEAK_MEMORY_PROBE GAMEDATA [FRAMES] [CASES...]
set -u
PROBE=$(realpath "$1")
DATA=$(realpath "$2")
FRAMES=${3:-300}
shift 3 2>/dev/null || shift $#
WORK=$(mktemp -d "${TMPDIR:-/tmp}/quillmere-memory.XXXXXX")
trap 'rm -rf "$WORK"' EXIT
MB=$((1024 * 1024))
HEADER='slot,name,stage,hl,note,dodge,pattern,difficulty,attempts'

# A folder with the shipped pictures and tables; the case replaces one table.
folder() {
    rm -rf "$WORK/case"
    mkdir "$WORK/case"
    cp "$DATA"/* "$WORK/case/"
}

make_case() {
    local table=spell.csv
    case "$1" in
    shipped) ;;
    spell-blank-lines) { echo "$HEADER"; yes '' | head -c $((20 * MB)); } > "$WORK/case/spell.csv" ;;
    spell-blank-crlf) { echo "$HEADER"; yes $'\r' | head -c $((20 * MB)); } > "$WORK/case/spell.csv" ;;
    unit-blank-lines) table=unit.csv
        { echo 'id,col,row,image,name'; yes '' | head -c $((20 * MB)); } > "$WORK/case/unit.csv" ;;
    spell-one-cell) { echo "$HEADER"; yes 'x' | head -c $((20 * MB)); } > "$WORK/case/spell.csv" ;;
    unit-one-cell) table=unit.csv
        { echo 'id,col,row,image,name'; yes 'x' | head -c $((20 * MB)); } > "$WORK/case/unit.csv" ;;
    spell-megabyte-cells)
        { echo "$HEADER"; for _ in $(seq 20); do head -c $MB /dev/zero | tr '\0' 'n'; echo ',1,0'; done; } \
            > "$WORK/case/spell.csv" ;;
    spell-short-rows)
        { echo "$HEADER"; yes '0,S,0,0,,0.5,0.2,60,3' | head -n 1000000; } > "$WORK/case/spell.csv" ;;
    unit-short-rows) table=unit.csv
        { echo 'id,col,row,image,name'; yes '1,0,0,units.png,U' | head -n 1000000; } > "$WORK/case/unit.csv" ;;
    spell-random-200mb)
        head -c $((200 * MB)) /dev/urandom | tr -d '\032' > "$WORK/case/spell.csv" ;;
    spell-end-mark-at-728)
        { head -c 728 "$DATA/spell.csv" | tr -d '\032'; printf '\032'; head -c $((200 * MB)) /dev/urandom; } \
            > "$WORK/case/spell.csv" ;;
    *) echo "unknown case $1" >&2; return 1 ;;
    esac
    echo "$table"
}

CASES=("$@")
[ ${#CASES[@]} -eq 0 ] && CASES=(spell-blank-lines spell-blank-crlf unit-blank-lines spell-one-cell
    unit-one-cell spell-megabyte-cells spell-short-rows unit-short-rows spell-random-200mb spell-end-mark-at-728)

printf '%-24s %9s %9s %9s %8s %9s %9s %9s %s\n' case file_MB peak_MB extra_MB B_per_B load_s mean_ms max_ms stderr
base_kb=0
for c in shipped "${CASES[@]}"; do
    folder
    table=$(make_case "$c") || continue
    size=$(stat -c %s "$WORK/case/$table")
    out=$("$PROBE" "$WORK/case" "$FRAMES" 2>"$WORK/err")
    status=$?
    read -r _ peak _ load _ mean _ max _ <<<"$out"
    if [ $status -ne 0 ] || [ -z "${peak:-}" ]; then
        printf '%-24s %9.1f  exit status %d: %s\n' "$c" "$(awk "BEGIN{print $size / $MB}")" $status \
            "$(head -c 200 "$WORK/err" | tr '\n' ' ')"
        continue
    fi
    [ "$c" = shipped ] && [ $base_kb -eq 0 ] && { base_kb=$peak; continue; }
    extra=$((peak - base_kb))
    awk -v c="$c" -v size="$size" -v peak="$peak" -v extra="$extra" -v load="$load" -v mean="$mean" \
        -v max="$max" -v err="$(head -c 120 "$WORK/err" | tr '\n' ' ')" 'BEGIN {
        printf "%-24s %9.1f %9.1f %9.1f %8.1f %9s %9s %9s %s\n", c, size / 1048576, peak / 1024,
            extra / 1024, extra * 1024 / size, load, mean, max, err }' 
done
