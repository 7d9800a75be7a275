#!/bin/sh
# Builds the Debian package from the build folder into a temporary folder and
# checks its control fields and the installed tree it carries.
#   package_test.sh BUILD_DIR
set -u
build=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "package test: $*" >&2; exit 1; }

cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work" >"$work/cpack.log" 2>&1 ||
    { cat "$work/cpack.log" >&2; fail "cpack -G DEB failed"; }
deb=$(ls "$work"/quillmere_*.deb 2>/dev/null | head -n 1)
[ -n "$deb" ] || fail "no quillmere_*.deb was made"

[ "$(dpkg-deb -f "$deb" Package)" = quillmere ] || fail "the package is not named quillmere"
depends=$(dpkg-deb -f "$deb" Depends)
for needed in libsdl2 libpng libjpeg; do
    echo "$depends" | grep -q "$needed" || fail "Depends lacks $needed: $depends"
done
# The text is drawn from the built-in glyph table.
for unneeded in libfreetype xfonts-mplus; do
    echo "$depends" | grep -q "$unneeded" && fail "Depends still names $unneeded: $depends"
done

dpkg-deb -x "$deb" "$work/root" || fail "the package cannot be unpacked"
root="$work/root/usr"
for file in bin/quillmere lib/quillmere/quillmere; do
    [ -x "$root/$file" ] || fail "/usr/$file is not a program in the package"
done
for file in share/quillmere/spell.csv share/quillmere/unit.csv share/quillmere/units.png \
            share/quillmere/statusbar.PNG share/icons/hicolor/64x64/apps/quillmere.png \
            share/doc/quillmere/licences/mplus-bitmap-fonts.txt; do
    [ -f "$root/$file" ] || fail "/usr/$file is missing from the package"
done
grep -qx "Exec=quillmere" "$root/share/applications/quillmere.desktop" ||
    fail "the packaged desktop entry does not start the launcher by name"
echo "package test: $(basename "$deb") holds the game under /usr"
