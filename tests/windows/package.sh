#!/bin/bash
# What a player downloads: the zip holds exactly the unpacked tree under one
# top folder quillmere/ (the exe, the course beside it, the read-me and the
# licence texts), the exe imports only DLLs that every Windows has, and,
# when a windres is given, it carries the icon (a group of four pictures).
#   $1 = the unpacked tree, $2 = the zip, $3 = objdump for the exe [$4 = windres]
set -u
TREE=$1
ZIP=$2
OBJDUMP=$3
WINDRES=${4:-}
fail() {
    echo "FAIL: $*" >&2
    exit 1
}

for file in quillmere.exe quillmere-balance.exe spell.csv unit.csv on.png off.png statusbar.PNG README.txt; do
    [ -f "$TREE/$file" ] || fail "the tree has no $file"
done
for licence in mplus-bitmap-fonts zlib libpng libjpeg-turbo libjpeg-turbo-ijg; do
    [ -s "$TREE/licences/$licence.txt" ] || fail "the tree has no licences/$licence.txt"
done

listed=$(cmake -E tar tf "$ZIP" | sort) && [ -n "$listed" ] || fail "$ZIP is not a zip"
expected=$(cd "$(dirname "$TREE")" && find quillmere \( -type d -printf '%p/\n' \) -o -printf '%p\n' | sort)
[ "$listed" = "$expected" ] || fail "the zip holds: $listed; the tree: $expected"

# The system's own DLLs, present on every Windows since Vista.
allowed="gdi32.dll kernel32.dll msvcrt.dll user32.dll winmm.dll"
imports=$("$OBJDUMP" -p "$TREE/quillmere.exe" | awk '/DLL Name:/ {print tolower($3)}' | sort -u)
[ -n "$imports" ] || fail "objdump shows no imports at all"
for dll in $imports; do
    case " $allowed " in
        *" $dll "*) ;;
        *) fail "quillmere.exe imports $dll (imports: $(echo $imports))" ;;
    esac
done
"$OBJDUMP" -f "$TREE/quillmere.exe" | grep -q 'pei-x86-64' || fail "not a 64-bit Windows program"
# A GUI program (subsystem 2): no console window opens beside it.
"$OBJDUMP" -p "$TREE/quillmere.exe" | grep -Eq '^Subsystem\s+0+2\b' || fail "not a GUI program"
# The balance tool: a console program (subsystem 3) of the same DLLs.
"$OBJDUMP" -p "$TREE/quillmere-balance.exe" | grep -Eq '^Subsystem\s+0+3\b' || fail "the balance tool is not a console program"
for dll in $("$OBJDUMP" -p "$TREE/quillmere-balance.exe" | awk '/DLL Name:/ {print tolower($3)}' | sort -u); do
    case " $allowed " in
        *" $dll "*) ;;
        *) fail "quillmere-balance.exe imports $dll" ;;
    esac
done
if [ -n "$WINDRES" ]; then
    resources=$("$WINDRES" -J coff -O rc -i "$TREE/quillmere.exe" 2>&1)
    [ "$(echo "$resources" | grep -c 'RT_ICON \*/')" = 4 ] && echo "$resources" | grep -q '^1 14 /\* RT_GROUP_ICON' ||
        fail "quillmere.exe carries no icon group 1 of four pictures"
fi
echo "PASS"
