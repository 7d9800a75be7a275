#!/bin/bash
# The zip's balance tool in a console of its own at code page 932 (a
# Japanese Windows' console), through the probe, which reads the console's
# screen back: --data 練習コース (wmain's wide arguments) enters the folder,
# and what it prints on standard output and standard error shows as the
# Linux tool's UTF-8 lines do (written with WriteConsoleW: the code page
# plays no part): the listing with the spells' Japanese names, the course
# check, and a problem's line naming the folder.
#   $1 = the unpacked tree, $2 = quillmere_window_probe.exe,
#   $3 = the Linux build's quillmere-balance
. "$(dirname "$0")/lib.sh"
PROBE=$(realpath "$2")
LINUX=$(realpath "$3")
exe="$TREE/quillmere-balance.exe"
exe="Z:${exe//\//\\}"

start_x
folder=練習コース
mkdir "$WORK/$folder"
cp "$TREE"/*.csv "$TREE"/*.png "$TREE"/*.PNG "$WORK/$folder/"

# in_console NAME ARGS...: the console's lines in NAME.console, the Linux
# tool's in NAME.linux as a console shows them (tabs to the next multiple
# of 8 columns, no blanks at the ends of lines).
in_console() {
    local name=$1 status linux_status
    shift
    (cd "$WORK" && WINEDEBUG=-all wine "$PROBE" console 932 "$exe" "$@") >"$WORK/$name.console" 2>"$WORK/$name.err"
    status=$?
    (cd "$WORK" && "$LINUX" "$@") 2>&1 | expand | sed 's/ *$//' >"$WORK/$name.linux"
    linux_status=${PIPESTATUS[0]}
    [ "$status" = "$linux_status" ] ||
        fail "$name: status $status in the console, $linux_status on Linux: $(head -n 5 "$WORK/$name.console" "$WORK/$name.err")"
}

in_console list --data "$folder" --list
diff -u "$WORK/list.linux" "$WORK/list.console" >&2 || fail "the listing in the console is not the Linux tool's"
grep -q '朝露ワルツ' "$WORK/list.console" || fail "no Japanese name in the listing: $(head -n 3 "$WORK/list.console")"
echo "--data $folder --list: the same $(grep -c '' "$WORK/list.console") lines"

in_console check --data "$folder" --check --runs 20
diff -u "$WORK/check.linux" "$WORK/check.console" >&2 || fail "the check in the console is not the Linux tool's"
echo "--data $folder --check: $(cat "$WORK/check.console")"

# A sheet gone: the game's line for it on standard error, the folder named.
rm "$WORK/$folder/units.png"
in_console problem --data "$folder" --list
line=$(grep -m 1 "^quillmere: in .*\\\\$folder: unit.csv" "$WORK/problem.console") ||
    fail "no line naming the folder in the console: $(head -n 3 "$WORK/problem.console")"
[ "${line#*"$folder": }" = "$(grep -m 1 "^quillmere: in .*/$folder: unit.csv" "$WORK/problem.linux" | sed "s|^.*/$folder: ||")" ] ||
    fail "the problem's line in the console: $line"
echo "a problem's line in the console: $line"
echo "PASS"
