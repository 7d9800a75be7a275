#!/bin/bash
# Pictures that no one here made, loaded by the Linux build and by another
# build of the same program (the Windows build under wine, the web build
# under Node.js): the PNG suite, the test PNGs (every colour
# type and depth, with and without tRNS and gamma) and the crash-test PNGs
# of libpng's Debian sources, the test JPEGs of libjpeg-turbo's (baseline,
# progressive, arithmetic-coded, 12-bit), and the suite's pictures and the
# JPEGs cut in half; and the platform tests' own pictures
# (tests/fixtures/platform/), among them a progressive JPEG that the decoder
# smooths, and the shipped course's (gamedata/).
# Both builds must give the same line for every picture: the same size and
# pixels, or a refusal in the same words (tests/platform/picture_digest.cpp).
#   same_pictures.sh LINUX_DIGEST THIRD_PARTY_DIR NAME COMMAND...
# COMMAND... runs the other build's digest program (the pictures' names are
# added to it, relative to the folder it runs in); NAME names that build in
# what the script says. Its line ends may be CR LF.
set -u
fixtures=$(cd "$(dirname "$0")/../fixtures/platform" && pwd)
course=$(cd "$(dirname "$0")/../../gamedata" && pwd)
linux=$1
sources=$2
name=$3
shift 3
fail() {
    echo "FAIL: $*" >&2
    exit 1
}
work=$(mktemp -d "${TMPDIR:-/tmp}/quillmere-pictures.XXXXXX")
trap 'rm -rf "$work"' EXIT

mkdir "$work/suite" "$work/testpngs" "$work/crashers" "$work/jpeg" "$work/cut" "$work/fixtures" "$work/gamedata"
cp "$sources"/libpng1.6/contrib/pngsuite/*.png "$sources"/libpng1.6/contrib/pngsuite/interlaced/*.png "$work/suite/" &&
    cp "$sources"/libpng1.6/contrib/testpngs/*.png "$work/testpngs/" &&
    cp "$sources"/libpng1.6/contrib/testpngs/crashers/*.png "$work/crashers/" &&
    cp "$sources"/libjpeg-turbo/testimages/*.jpg "$work/jpeg/" || fail "the pictures of $sources are missing"
cp "$fixtures"/*.png "$fixtures"/*.jpg "$work/fixtures/" || fail "the pictures of $fixtures are missing"
find "$course" -maxdepth 1 \( -iname '*.png' -o -iname '*.jpg' \) -exec cp {} "$work/gamedata/" \; &&
    [ -n "$(ls "$work/gamedata")" ] || fail "the pictures of $course are missing"
for file in "$work"/suite/*.png "$work"/jpeg/*.jpg; do
    size=$(stat -c %s "$file")
    head -c $((size / 2)) "$file" >"$work/cut/$(basename "$file")"
done
cd "$work" || exit 1
pictures=(suite/*.png testpngs/*.png crashers/*.png jpeg/*.jpg cut/* fixtures/* gamedata/*)

"$linux" "${pictures[@]}" >linux.txt 2>linux.err || fail "the Linux build ended with status $?: $(cat linux.err)"
"$@" "${pictures[@]}" >other.raw 2>other.err || fail "the $name build ended with status $?: $(cat other.err)"
tr -d '\r' <other.raw >other.txt

[ "$(wc -l <linux.txt)" -eq "${#pictures[@]}" ] ||
    fail "the Linux build gave $(wc -l <linux.txt) lines for ${#pictures[@]} pictures"
diff -u linux.txt other.txt >&2 || fail "the $name build decoded or refused pictures otherwise"
# What the comparison covered: the suite's and the test PNGs decoded, the
# damaged crash tests (bad... and huge... chunks; the one with empty
# ancillary chunks is a whole picture) and the cut files all refused.
decoded=$(grep -vc '^refused: ' linux.txt)
damaged=$(ls crashers | grep -c '^\(bad\|huge\)')
[ "$damaged" -ge 20 ] || fail "only $damaged damaged crash-test PNGs"
[ "$(grep -c '^refused: crashers/\(bad\|huge\)' linux.txt)" -eq "$damaged" ] ||
    fail "a damaged crash-test PNG was not refused"
[ "$(grep -c '^refused: cut/' linux.txt)" -eq "$(ls cut | wc -l)" ] || fail "a cut picture was not refused"
[ "$(grep -c '^suite/' linux.txt)" -eq "$(ls suite | wc -l)" ] || fail "a picture of the suite was refused"
[ "$(grep -c '^testpngs/' linux.txt)" -eq "$(ls testpngs | wc -l)" ] || fail "a test PNG was refused"
[ "$(grep -c '^gamedata/' linux.txt)" -eq "$(ls gamedata | wc -l)" ] || fail "a picture of the shipped course was refused"
grep -q '^jpeg/testimgari.jpg: ' linux.txt || fail "the arithmetic-coded JPEG was not decoded"
grep -q '^fixtures/unrefined.jpg: ' linux.txt || fail "the JPEG without refinement scans was not decoded"
echo "${#pictures[@]} pictures alike on the Linux and the $name build: $decoded decoded, the rest refused in the same words"
