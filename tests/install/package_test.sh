#!/bin/bash
# The Debian package as make deb makes it (debian_build.sh built it into
# DIR/one): its control fields, every path it holds in Debian's games
# layout, its changelog, copyright file, manual page and authors' guide;
# lintian on the .changes (source and binary: no error, no warning, the one
# override it carries), appstreamcli and desktop-file-validate; then
# unpacked with dpkg-deb -x (never installed) and its launcher started on a
# private X server: from any folder it plays the shipped course, from a
# course folder that course.
#   package_test.sh DIR SOURCE_DIR VERSION
dir=$1
src=$2
version=$3
if [ -f "$dir/skipped" ]; then cat "$dir/skipped"; exit 77; fi
set -- /nonexistent /nonexistent
. "$src/tests/desktop/lib.sh"

arch=$(dpkg --print-architecture)
deb=$dir/one/quillmere_${version}_$arch.deb
changes=$dir/one/quillmere_${version}_$arch.changes
[ -f "$deb" ] && [ -f "$changes" ] || fail "no quillmere_${version}_$arch.deb and .changes in $dir/one: $(ls "$dir/one")"
for file in "quillmere_$version.dsc" "quillmere_$version.tar.xz"; do
    [ -f "$dir/one/$file" ] || fail "no source package file $file"
done
# The build checked the shipped course and found nothing.
grep -A1 -F 'quillmere-balance --check --strict --data gamedata' "$dir/one.log" | grep -q '^0 errors, 0 warnings;' ||
    fail "the package build did not check the shipped course (debian/rules, override_dh_auto_test)"

# lintian, the slowest check, runs meanwhile; its findings are read at the end.
# (A shown override counts as a failure to it, so its status tells only
# whether it ran.)
lintian --fail-on none --pedantic --display-info --show-overrides "$changes" >"$WORK/lintian.log" 2>&1 &
lintian=$!
trap '[ -n "$lintian" ] && kill "$lintian" 2>/dev/null; cleanup' EXIT

# Control fields: name, the project's version, the section of games, the
# libraries from dpkg-shlibdeps (the text is drawn from the built-in glyph
# table, so no font library), an extended description of short lines.
[ "$(dpkg-deb -f "$deb" Package)" = quillmere ] || fail "the package is not named quillmere"
[ "$(dpkg-deb -f "$deb" Version)" = "$version" ] || fail "the package's version is not $version"
[ "$(dpkg-deb -f "$deb" Section)" = games ] || fail "the package is not in the section games"
depends=$(dpkg-deb -f "$deb" Depends)
for needed in libsdl2 libpng libjpeg; do
    echo "$depends" | grep -q "$needed" || fail "Depends lacks $needed: $depends"
done
for unneeded in libfreetype xfonts-mplus; do
    echo "$depends" | grep -q "$unneeded" && fail "Depends still names $unneeded: $depends"
done

# Every path, and nothing else: the launcher in /usr/games, the program and
# the course in the games folders, the rest where the desktop finds it (the
# icon in each of its sizes).
dpkg-deb -c "$deb" | awk '{print $6}' | sed 's|^\./|/|; s|/$||' | grep -v '^$' | sort >"$WORK/paths"
{
    for size in 16 32 48 64 128 256; do
        icons=/usr/share/icons/hicolor/${size}x$size
        printf '%s\n' "$icons" "$icons/apps" "$icons/apps/quillmere.png"
    done
    cat <<'LIST'
/usr
/usr/games
/usr/games/quillmere
/usr/lib
/usr/lib/games
/usr/lib/games/quillmere
/usr/lib/games/quillmere/quillmere
/usr/share
/usr/share/applications
/usr/share/applications/quillmere.desktop
/usr/share/doc
/usr/share/doc/quillmere
/usr/share/doc/quillmere/balance.svg
/usr/share/doc/quillmere/changelog.gz
/usr/share/doc/quillmere/copyright
/usr/share/doc/quillmere/courses.md
/usr/share/doc/quillmere/licences
/usr/share/doc/quillmere/licences/mplus-bitmap-fonts.txt
/usr/share/games
/usr/share/games/quillmere
/usr/share/games/quillmere/guests.png
/usr/share/games/quillmere/off.png
/usr/share/games/quillmere/on.png
/usr/share/games/quillmere/spell.csv
/usr/share/games/quillmere/statusbar.PNG
/usr/share/games/quillmere/unit.csv
/usr/share/games/quillmere/units.png
/usr/share/icons
/usr/share/icons/hicolor
/usr/share/lintian
/usr/share/lintian/overrides
/usr/share/lintian/overrides/quillmere
/usr/share/man
/usr/share/man/man6
/usr/share/man/man6/quillmere.6.gz
/usr/share/metainfo
/usr/share/metainfo/invalid.quillmere.Quillmere.metainfo.xml
LIST
} | sort >"$WORK/expected"
diff -u "$WORK/expected" "$WORK/paths" >&2 || fail "the package holds other paths than these (- expected, + held)"

root="$WORK/root"
dpkg-deb -x "$deb" "$root" || fail "the package cannot be unpacked"
doc="$root/usr/share/doc/quillmere"
for file in usr/games/quillmere usr/lib/games/quillmere/quillmere; do
    [ -x "$root/$file" ] || fail "/$file is not a program"
done
# The shipped course and the authors' guide as the sources hold them.
for file in spell.csv unit.csv units.png guests.png on.png off.png statusbar.PNG; do
    cmp -s "$src/gamedata/$file" "$root/usr/share/games/quillmere/$file" || fail "/usr/share/games/quillmere/$file is not gamedata/$file"
done
cmp -s "$src/docs/courses.md" "$doc/courses.md" || fail "/usr/share/doc/quillmere/courses.md is not docs/courses.md"

# The manual page: the tables' two encodings, the course's folder and the
# guide where the package puts them.
zcat "$root/usr/share/man/man6/quillmere.6.gz" >"$WORK/man" || fail "the manual page cannot be read"
for text in "(tables in UTF-8 or Shift-JIS)" ".IR /usr/share/games/quillmere ." \
            ".IR /usr/share/doc/quillmere/courses.md ," ".I /usr/share/doc/quillmere/copyright" \
            ".TH QUILLMERE 6 "; do
    grep -qF -- "$text" "$WORK/man" || fail "the manual page lacks '$text'"
done
grep -E '/usr/share/quillmere|docs/courses' "$WORK/man" >&2 && fail "the manual page names the paths above"

# The changelog's newest entry is the package's version; the copyright file
# is debian/copyright, which holds LICENSE's zlib text word for word and the
# font's licence.
changelog_version=$(zcat "$doc/changelog.gz" | dpkg-parsechangelog -l - -S Version)
[ "$changelog_version" = "$version" ] || fail "the changelog's newest entry is $changelog_version, not $version"
cmp -s "$src/debian/copyright" "$doc/copyright" || fail "the package's copyright file is not debian/copyright"
sed -n '/^This software is provided/,/source distribution\./p' "$src/LICENSE" | sed 's/^$/./; s/^/ /' >"$WORK/zlib"
[ "$(wc -l <"$WORK/zlib")" -gt 10 ] || fail "no zlib licence text found in LICENSE"
# The stand-alone paragraph that gives the licence's text.
awk -v RS= '/^License: Zlib\n/ {sub(/^[^\n]*\n/, ""); print}' "$doc/copyright" >"$WORK/copyright-zlib"
diff -u "$WORK/zlib" "$WORK/copyright-zlib" >&2 || fail "the copyright file's Zlib text is not LICENSE's"
grep -qx "Copyright: $(sed -n 's/^Copyright (c) //p' "$src/LICENSE" | head -n 1)" "$doc/copyright" ||
    fail "the copyright file does not name LICENSE's copyright holders"
for licence in Zlib mplus-bitmap-fonts FSFAP; do
    grep -qx "License: $licence" "$doc/copyright" || fail "the copyright file has no licence text $licence"
done

# The desktop entry and the AppStream metadata pass their validators; the
# metadata names the entry, the project's licence and its version.
entry="$root/usr/share/applications/quillmere.desktop"
desktop-file-validate "$entry" >&2 || fail "desktop-file-validate rejects the desktop entry"
grep -qx "Exec=quillmere" "$entry" || fail "the packaged desktop entry does not start the launcher by name"
metainfo=$(ls "$root"/usr/share/metainfo/*.metainfo.xml 2>/dev/null)
[ "$(echo "$metainfo" | wc -w)" = 1 ] || fail "the package holds no one metainfo file: $metainfo"
appstreamcli validate --no-net "$metainfo" >"$WORK/appstream.log" 2>&1 ||
    { cat "$WORK/appstream.log" >&2; fail "appstreamcli validate rejects $(basename "$metainfo")"; }
id=$(sed -n 's|.*<id>\(.*\)</id>.*|\1|p' "$metainfo")
[ "$(basename "$metainfo")" = "$id.metainfo.xml" ] || fail "the metainfo file is not named after its id $id"
for line in '<launchable type="desktop-id">quillmere.desktop</launchable>' \
            '<project_license>Zlib</project_license>' "<release version=\"$version\""; do
    grep -qF "$line" "$metainfo" || fail "the metainfo lacks $line"
done

# The unpacked game, started through its launcher as a player would.
launcher="$root/usr/games/quillmere"
GAME=$launcher
start_x
started_in() {
    DATA=$1
    start_game
    wait_window
    cwd=$(readlink "/proc/$GAME_PID/cwd")
    kill -TERM "$GAME_PID"
    wait_exit
}
# From a folder without a course: the shipped one, which gives no problem.
mkdir "$WORK/elsewhere"
started_in "$WORK/elsewhere"
[ "$cwd" = "$(readlink -f "$root/usr/share/games/quillmere")" ] || fail "from elsewhere the game ran in $cwd"
grep '^quillmere: ' "$WORK/game.err" >&2 && fail "the shipped course gave the problems above"
# From a course folder (one without a status bar picture): that course.
course="$WORK/my course"
mkdir "$course"
cp "$src"/gamedata/* "$course"/
rm "$course/statusbar.PNG"
started_in "$course"
[ "$cwd" = "$course" ] || fail "from a course folder the game ran in $cwd"
grep -qxF "quillmere: in $course: statusbar.PNG: warning: cannot be opened: No such file or directory; the status panel has no background" "$WORK/game.err" ||
    fail "the game did not read the course of its folder: $(cat "$WORK/game.err")"

# lintian on the source and the binary package: no error, no warning; the
# tables' national encoding is overridden, and nothing else. Its pedantic
# and informational findings are shown.
wait "$lintian" || { lintian=""; cat "$WORK/lintian.log" >&2; fail "lintian could not check the package"; }
lintian=""
grep -q '^O: quillmere: ' "$WORK/lintian.log" || { cat "$WORK/lintian.log" >&2; fail "lintian did not check the binary package"; }
grep -E '^[EW]: ' "$WORK/lintian.log" >&2 && fail "lintian reports the errors or warnings above"
overridden=$(sed -n 's/^O: quillmere: \([a-z-]*\) .*/\1 &/p' "$WORK/lintian.log" | sort)
[ "$(echo "$overridden" | awk '{print $1}' | sort -u)" = national-encoding ] &&
    echo "$overridden" | grep -q 'usr/share/games/quillmere/spell.csv' &&
    echo "$overridden" | grep -q 'usr/share/games/quillmere/unit.csv' ||
    fail "lintian overrides other tags than the tables' national-encoding: $overridden"
grep -E '^[PI]: ' "$WORK/lintian.log"
echo "package test: $(basename "$deb") holds the game in the games layout, passes lintian and the validators, and plays both courses"
