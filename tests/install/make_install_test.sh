#!/bin/sh
# make install from a build folder that does not exist yet, as from a fresh
# clone: it builds everything it installs (the manual page too) and installs
# the whole tree; make uninstall then takes away what it installed and the
# folders it made, and leaves the prefix, the folders that were there before
# and anything else in them.
#   make_install_test.sh SOURCE_DIR
set -u
src=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "make install test: $*" >&2; exit 1; }
# The make that runs this test is not the one below.
unset MAKEFLAGS MFLAGS MAKELEVEL
build=$work/build
jobs=${QUILLMERE_TEST_JOBS:-4}

tree() { (cd "$1" && find . | LC_ALL=C sort); }
install_into() {
    make -C "$src" --no-print-directory install BUILD="$build" PREFIX="$1" JOBS=$jobs >"$work/log" 2>&1 ||
        { tail -n 30 "$work/log" >&2; fail "make install PREFIX=$1 failed"; }
}
uninstall_from() {
    make -C "$src" --no-print-directory uninstall BUILD="$build" PREFIX="$1" >"$work/log" 2>&1 ||
        { tail -n 30 "$work/log" >&2; fail "make uninstall PREFIX=$1 failed"; }
}
check_installed() {
    prefix=$1
    for file in bin/quillmere lib/quillmere/quillmere; do
        [ -x "$prefix/$file" ] || fail "$file is not installed as a program"
    done
    for file in share/quillmere/spell.csv share/quillmere/unit.csv share/quillmere/statusbar.PNG \
                share/applications/quillmere.desktop share/doc/quillmere/LICENSE \
                share/doc/quillmere/licences/mplus-bitmap-fonts.txt \
                share/metainfo/invalid.quillmere.Quillmere.metainfo.xml; do
        [ -f "$prefix/$file" ] || fail "$file is not installed"
    done
    for size in 16 32 48 64 128 256; do
        [ -f "$prefix/share/icons/hicolor/${size}x$size/apps/quillmere.png" ] || fail "no $size x $size icon"
    done
    man=$prefix/share/man/man6/quillmere.6.gz
    [ -f "$man" ] || fail "the manual page is not installed"
    gzip -dc "$man" | grep -q '^\.TH ' || fail "the manual page is not a gzipped manual page"
}

# A prefix that holds folders of the tree already, and files of others in
# them: installed twice (the second keeps the record of the folders the first
# made), then uninstalled, it is as it was.
used=$work/used
mkdir -p "$used/bin" "$used/share/applications" "$used/share/doc/other"
echo other >"$used/bin/other"
echo other >"$used/share/doc/other/README"
tree "$used" >"$work/before"
install_into "$used"
check_installed "$used"
install_into "$used"
uninstall_from "$used"
tree "$used" >"$work/after"
diff "$work/before" "$work/after" >&2 || fail "make uninstall left the prefix otherwise than it was (above: - before, + after)"

# A prefix that is not there yet: the prefix stays, empty; a file put by
# someone else into a folder of the tree keeps that folder and those above it.
new=$work/new/prefix
install_into "$new"
check_installed "$new"
uninstall_from "$new"
[ -d "$new" ] || fail "make uninstall removed the prefix itself"
[ -z "$(ls -A "$new")" ] || { tree "$new" >&2; fail "make uninstall left files or folders (above)"; }
install_into "$new"
echo mine >"$new/share/icons/hicolor/16x16/apps/other.png"
uninstall_from "$new"
[ -d "$new" ] || fail "make uninstall removed the prefix itself"
[ "$(tree "$new")" = "$(printf '.\n./share\n./share/icons\n./share/icons/hicolor\n./share/icons/hicolor/16x16\n./share/icons/hicolor/16x16/apps\n./share/icons/hicolor/16x16/apps/other.png')" ] ||
    { tree "$new" >&2; fail "make uninstall left more than another's file and its folders (above)"; }

# Uninstalling again: nothing recorded, said so, nothing removed.
if make -C "$src" --no-print-directory uninstall BUILD="$build" PREFIX="$new" >"$work/log" 2>&1; then
    fail "a second make uninstall succeeded with nothing installed"
fi
grep -q 'has installed nothing' "$work/log" || { cat "$work/log" >&2; fail "a second make uninstall did not say that nothing is installed"; }
[ -f "$new/share/icons/hicolor/16x16/apps/other.png" ] || fail "a second make uninstall removed another's file"
echo "make install and make uninstall: the tree installed from a fresh build folder, and taken away again"
