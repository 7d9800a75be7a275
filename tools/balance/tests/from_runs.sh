#!/bin/bash
# The runs played by workers started by hand, two per strategy, in the
# order the web page may get them (the second part first), summarised with
# --from-runs: the same table as the tool that plays them itself.
#   from_runs.sh TOOL DATA EXPECTED RUNS
# EXPECTED is a file of the table, or "played" for the table the tool gives
# playing the runs itself.
set -u
tool=$1 data=$2 expected=$3 runs=$4
lines=$(mktemp)
played=$(mktemp)
trap 'rm -f "$lines" "$played"' EXIT
if [ "$expected" = played ]; then
    "$tool" --data "$data" --runs "$runs" --tsv --strategy all >"$played" 2>/dev/null ||
        { echo "playing the runs: exit status $?"; exit 1; }
    expected=$played
fi
for strategy in none ex stage greedy spell killer attentive; do
    for part in 1 0; do
        "$tool" --data "$data" --runs "$runs" --strategy "$strategy" --jobs 2 --worker "$part" >>"$lines" ||
            { echo "worker $part of $strategy: exit status $?"; exit 1; }
    done
done
output=$("$tool" --data "$data" --runs "$runs" --tsv --from-runs "$lines") || { echo "exit status $?"; exit 1; }
if [ "$output" != "$(cat "$expected")" ]; then
    printf 'output differs from %s\n--- got:\n%s\n' "$expected" "$output"
    exit 1
fi
# A run missing is refused, not summarised.
sed -i '3d' "$lines"
if "$tool" --data "$data" --runs "$runs" --tsv --from-runs "$lines" >/dev/null 2>&1; then
    echo "a file with a run missing was summarised"
    exit 1
fi
echo PASS
