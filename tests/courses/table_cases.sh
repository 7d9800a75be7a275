#!/bin/bash
# The table cases of one file (tests/fixtures/courses/tables.txt) made into
# course folders as tests/fixtures/courses holds them, so that the course
# tests of every build run them as they run those:
#   table_cases.sh CASES FIXTURES OUT
# OUT (new) gets FIXTURES/base and one folder per case with its table,
# expected-check.txt and expected-status; the cases' names are printed, one
# a line.
#
# CASES holds cases one after another:
#   === NAME FILE [encoding=ENCODING] [remove=NAME]
#   the table's lines, each written with printf's %b escapes (\r, \t,
#   \xHH, \\; \c at the end of the last line: no line break after it)
#   --- STATUS
#   the check's lines, the summary last (a blank line ends them)
# ENCODING, when given, is what iconv makes of the table's UTF-8 text
# (CP932, CP1252, UTF-16LE, UTF-16BE); the UTF-16 ones get their byte order
# mark. remove names a file of the base course that the case has not (its
# file `remove`). Lines starting with # outside a case are comments.
set -eu
cases=$1
fixtures=$2
out=$3
mkdir "$out"
cp -R "$fixtures/base" "$out/base"

name=""
part=""
finish() {
    [ -n "$name" ] || return 0
    local dir="$out/$name" raw="$out/$name/.table"
    case $encoding in
        "") mv "$raw" "$dir/$file" ;;
        UTF-16LE) { printf '\xFF\xFE'; iconv -f UTF-8 -t UTF-16LE "$raw"; } >"$dir/$file"; rm "$raw" ;;
        UTF-16BE) { printf '\xFE\xFF'; iconv -f UTF-8 -t UTF-16BE "$raw"; } >"$dir/$file"; rm "$raw" ;;
        *) iconv -f UTF-8 -t "$encoding" "$raw" >"$dir/$file"; rm "$raw" ;;
    esac
    echo "$name"
}
while IFS= read -r line || [ -n "$line" ]; do
    case $line in
        "=== "*)
            finish
            read -r _ name file options <<<"$line"
            encoding=""
            [ ! -e "$out/$name" ] || { echo "table_cases: $name twice" >&2; exit 1; }
            mkdir "$out/$name"
            for option in $options; do
                case $option in
                    encoding=*) encoding=${option#encoding=} ;;
                    remove=*) echo "${option#remove=}" >>"$out/$name/remove" ;;
                    *) echo "table_cases: $name: unknown option $option" >&2; exit 1 ;;
                esac
            done
            : >"$out/$name/.table"
            : >"$out/$name/expected-check.txt"
            part=table
            ;;
        "--- "*)
            [ "$part" = table ] || { echo "table_cases: --- outside a case" >&2; exit 1; }
            echo "${line#--- }" >"$out/$name/expected-status"
            part=lines
            ;;
        *)
            if [ "$part" = table ]; then
                printf '%b\n' "$line" >>"$out/$name/.table"
            elif [ "$part" = lines ]; then
                # A blank line or a comment ends the case.
                case $line in
                    "" | "#"*) part="" ;;
                    *) printf '%s\n' "$line" >>"$out/$name/expected-check.txt" ;;
                esac
            fi
            ;;
    esac
done <"$cases"
finish
