#!/bin/sh
# make help against the Makefile's targets: every .PHONY target has exactly
# one line, every line names a target of the Makefile and says something.
# Usage: help_test.sh SOURCE_DIR
set -eu
src=$1
# The outer make's job server is not this make's.
help=$(env -u MAKEFLAGS -u MFLAGS -u MAKELEVEL make -s --no-print-directory -C "$src" help)
phony=$(sed -n 's/^\.PHONY:[[:space:]]*//p' "$src/Makefile" | tr ' \t' '\n\n' | sed '/^$/d' | sort -u)
rules=$(sed -n 's/^\([A-Za-z0-9_-][A-Za-z0-9_-]*\):.*/\1/p' "$src/Makefile" | sort -u)
[ -n "$phony" ] || { echo "no .PHONY targets found in $src/Makefile"; exit 1; }
status=0
for target in $phony; do
    lines=$(printf '%s\n' "$help" | awk -v t="$target" '$1 == t' | wc -l)
    if [ "$lines" -ne 1 ]; then
        echo "make help has $lines lines for the target $target (one wanted: a \"## \" line above its rule)"
        status=1
    fi
done
# Every line after the first: "  TARGET  text", TARGET a rule of the Makefile.
printf '%s\n' "$help" | sed 1d | while read -r target text; do
    if ! printf '%s\n' "$rules" | grep -qx "$target"; then
        echo "make help lists $target, which is no target of the Makefile"
        exit 1
    fi
    [ -n "$text" ] || { echo "make help gives $target no text"; exit 1; }
done || status=1
exit $status
