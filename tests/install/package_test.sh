#!/bin/bash
# The Debian package as make deb makes it: built by cpack from the build
# folder into a scratch folder, checked by Debian's own checkers (lintian,
# with the one override it carries; appstreamcli; desktop-file-validate),
# its control fields, changelog and copyright file read, then unpacked with
# dpkg-deb -x (never installed) and its launcher started on a private X
# server: from any folder it plays the shipped course, from a course folder
# that course.
#   package_test.sh BUILD_DIR SOURCE_DIR VERSION
build=$1
src=$2
version=$3
set -- /nonexistent /nonexistent
. "$src/tests/desktop/lib.sh"

cpack -G DEB --config "$build/CPackConfig.cmake" -B "$WORK/cpack" >"$WORK/cpack.log" 2>&1 ||
    { cat "$WORK/cpack.log" >&2; fail "cpack -G DEB failed"; }
deb=$(ls "$WORK"/cpack/quillmere_*.deb 2>/dev/null | head -n 1)
[ -n "$deb" ] || fail "no quillmere_*.deb was made"
arch=$(dpkg --print-architecture)
[ "$(basename "$deb")" = "quillmere_${version}_$arch.deb" ] || fail "the package is named $(basename "$deb")"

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

# lintian, the slowest check, runs meanwhile; its findings are read at the end.
# (A shown override counts as a failure to it, so its status tells only
# whether it ran.)
lintian --fail-on none --show-overrides "$deb" >"$WORK/lintian.log" 2>&1 &
lintian=$!
trap '[ -n "$lintian" ] && kill "$lintian" 2>/dev/null; cleanup' EXIT

root="$WORK/root"
dpkg-deb -x "$deb" "$root" || fail "the package cannot be unpacked"
doc="$root/usr/share/doc/quillmere"
for file in usr/games/quillmere usr/lib/quillmere/quillmere; do
    [ -x "$root/$file" ] || fail "/$file is not a program in the package"
done
[ -e "$root/usr/bin" ] && fail "the package has a /usr/bin besides /usr/games"
for file in usr/share/quillmere/spell.csv usr/share/quillmere/unit.csv usr/share/quillmere/units.png \
            usr/share/quillmere/statusbar.PNG usr/share/icons/hicolor/16x16/apps/quillmere.png \
            usr/share/icons/hicolor/64x64/apps/quillmere.png usr/share/man/man6/quillmere.6.gz \
            usr/share/doc/quillmere/licences/mplus-bitmap-fonts.txt; do
    [ -f "$root/$file" ] || fail "/$file is missing from the package"
done

# The changelog's newest entry is the package's version; the copyright file
# holds LICENSE's zlib text word for word and the font's licence.
changelog_version=$(zcat "$doc/changelog.gz" | dpkg-parsechangelog -l - -S Version)
[ "$changelog_version" = "$version" ] || fail "the changelog's newest entry is $changelog_version, not $version"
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
[ "$cwd" = "$(readlink -f "$root/usr/share/quillmere")" ] || fail "from elsewhere the game ran in $cwd"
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

# lintian: no error, no warning; the tables' national encoding is overridden,
# and nothing else.
wait "$lintian" || { lintian=""; cat "$WORK/lintian.log" >&2; fail "lintian could not check the package"; }
lintian=""
grep -E '^[EW]: ' "$WORK/lintian.log" >&2 && fail "lintian reports the errors or warnings above"
overridden=$(sed -n 's/^O: quillmere: \([a-z-]*\) .*/\1 &/p' "$WORK/lintian.log" | sort)
[ "$(echo "$overridden" | awk '{print $1}' | sort -u)" = national-encoding ] &&
    echo "$overridden" | grep -q 'usr/share/quillmere/spell.csv' &&
    echo "$overridden" | grep -q 'usr/share/quillmere/unit.csv' ||
    fail "lintian overrides other tags than the tables' national-encoding: $overridden"
echo "package test: $(basename "$deb") passes lintian and the validators, and plays both courses"
