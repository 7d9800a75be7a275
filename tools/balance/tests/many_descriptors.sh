#!/bin/bash
# Runs the balance tool with more than FD_SETSIZE (1024) descriptors already
# open, so that its workers' pipes get numbers above 1024, and compares its
# output with a file.
#   many_descriptors.sh TOOL DATA EXPECTED [OPTIONS...]
set -u
tool=$1 data=$2 expected=$3
shift 3
ulimit -n 2048 2>/dev/null || ulimit -n "$(ulimit -Hn)"
if [ "$(ulimit -n)" != unlimited ] && [ "$(ulimit -n)" -lt 1200 ]; then
    echo "cannot open 1200 descriptors (limit $(ulimit -n)); skipped"
    exit 77
fi
exec 3</dev/null 4</dev/null 5</dev/null 6</dev/null 7</dev/null 8</dev/null 9</dev/null
for _ in $(seq 1 1100); do exec {fd}</dev/null; done
output=$("$tool" --data "$data" "$@") || { echo "exit status $?"; exit 1; }
if [ "$output" != "$(cat "$expected")" ]; then
    printf 'output differs from %s\n--- got:\n%s\n' "$expected" "$output"
    exit 1
fi
