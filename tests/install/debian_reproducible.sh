#!/bin/bash
# The two builds of debian_build.sh (other folders, time zones, locales,
# umasks, homes, host names and job counts) gave the same bytes: the source
# package and the binary packages (the .buildinfo and .changes record the
# build itself and are left out). Every path in the game's package carries the date of the
# changelog's newest entry (SOURCE_DATE_EPOCH), not the time it was built.
#   debian_reproducible.sh DIR VERSION SOURCE_DIR
dir=$1
version=$2
src=$3
if [ -f "$dir/skipped" ]; then cat "$dir/skipped"; exit 77; fi
fail() { echo "FAIL: $*" >&2; exit 1; }
read -r folder_one folder_two <"$dir/folders"
[ "$folder_one" != "$folder_two" ] || fail "both builds ran in $folder_one"

made() { (cd "$1" && ls | grep -v -E '\.(buildinfo|changes)$' | sort); }
[ "$(made "$dir/one")" = "$(made "$dir/two")" ] ||
    fail "the builds made other files: $(made "$dir/one" | tr '\n' ' ') and $(made "$dir/two" | tr '\n' ' ')"
[ "$(made "$dir/one" | grep -c '\.deb$')" -ge 1 ] && made "$dir/one" | grep -q '\.dsc$' ||
    fail "no packages to compare: $(made "$dir/one" | tr '\n' ' ')"
differ=""
for file in $(made "$dir/one"); do
    cmp -s "$dir/one/$file" "$dir/two/$file" || differ="$differ $file"
done
if [ -n "$differ" ]; then
    for file in $differ; do
        case "$file" in
            *.deb) diff <(dpkg-deb -c "$dir/one/$file") <(dpkg-deb -c "$dir/two/$file") >&2 ;;
        esac
    done
    fail "the builds in $folder_one and $folder_two differ in:$differ"
fi

# The date: SOURCE_DATE_EPOCH from the changelog, on every path of the
# game's package (dpkg-deb -c shows local time; TZ=UTC for both).
epoch=$(dpkg-parsechangelog -l "$src/debian/changelog" -S Timestamp)
stamp=$(TZ=UTC date -d "@$epoch" '+%Y-%m-%d %H:%M')
deb=$dir/one/quillmere_${version}_$(dpkg --print-architecture).deb
other=$(TZ=UTC dpkg-deb -c "$deb" | awk -v stamp="$stamp" '$4 " " $5 != stamp')
[ -z "$other" ] || fail "these paths are not dated $stamp (the changelog's): $other"
echo "reproducible: $(made "$dir/one" | tr '\n' ' ')identical from $folder_one and $folder_two, dated $stamp"
