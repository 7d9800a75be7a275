#!/bin/bash
# What a player downloads: the zip holds exactly the unpacked tree under one
# top folder quillmere/ (the exe, the course beside it, the read-me and the
# licence texts), the exe imports only DLLs that every Windows has, it
# carries the project's version in the version information that Explorer's
# Details tab shows, and, when the build has the icon's pictures, the icon
# in every small size that Windows draws, read back with icoutils.
#   $1 = the unpacked tree, $2 = the zip, $3 = objdump for the exe,
#   $4 = windres, $5 = the project's version (1.2.3) [$6 = 1: with the icon]
set -u
TREE=$1
ZIP=$2
OBJDUMP=$3
WINDRES=$4
VERSION=$5
ICON=${6:-0}
fail() {
    echo "FAIL: $*" >&2
    exit 1
}

for file in quillmere.exe quillmere-balance.exe spell.csv unit.csv on.png off.png statusbar.PNG README.txt courses.txt LICENSE.txt; do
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

# The version information: the fixed part (the numbers Windows compares) and
# the strings Explorer shows.
resources=$("$WINDRES" -J coff -O rc -i "$TREE/quillmere.exe" 2>&1) || fail "windres cannot read the resources: $resources"
IFS=. read -r major minor patch <<<"$VERSION"
for line in "FILEVERSION $major, $minor, $patch, 0" "PRODUCTVERSION $major, $minor, $patch, 0" \
            "VALUE \"FileVersion\", \"$VERSION\"" "VALUE \"ProductVersion\", \"$VERSION\"" \
            'VALUE "ProductName", "Quillmere"' 'VALUE "OriginalFilename", "quillmere.exe"'; do
    echo "$resources" | grep -qF "$line" || fail "the version information lacks: $line"
done
echo "$resources" | grep -q 'VALUE "LegalCopyright", "Copyright .* the zlib licence"' ||
    fail "the version information names no copyright and licence"

if [ "$ICON" = 1 ]; then
    work=$(mktemp -d)
    trap 'rm -rf "$work"' EXIT
    wrestool -x -t 14 -n 1 "$TREE/quillmere.exe" >"$work/group.ico" 2>"$work/wrestool.log" && [ -s "$work/group.ico" ] ||
        fail "quillmere.exe carries no icon group 1: $(cat "$work/wrestool.log")"
    sizes=$(icotool -l "$work/group.ico" | sed -n 's/.*--width=\([0-9]*\) --height=\([0-9]*\).*/\1x\2/p' | tr '\n' ' ')
    [ "$sizes" = "16x16 20x20 24x24 32x32 40x40 48x48 64x64 256x256 " ] ||
        fail "the icon's pictures are $sizes, not 16 20 24 32 40 48 64 256 px"
    # The 20 px picture is the 16 px one with a transparent border of 2 px.
    icotool -x -o "$work" "$work/group.ico" || fail "icotool cannot take the pictures out"
    small=$(ls "$work"/*16x16*.png) && padded=$(ls "$work"/*20x20*.png) || fail "no 16 or 20 px picture taken out"
    differ=$(convert "$padded" -crop 16x16+2+2 +repage png:- | compare -metric AE - "$small" null: 2>&1)
    [ "$differ" = 0 ] || fail "the 20 px picture's middle differs from the 16 px picture in $differ pixels"
    border=$(convert "$padded" -alpha extract -fill black -draw 'rectangle 2,2 17,17' -format '%[fx:maxima]' info:)
    [ "$border" = 0 ] || fail "the 20 px picture's border is not transparent"
fi
echo "PASS"
