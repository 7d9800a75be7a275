#!/bin/sh
# The Debian package (debian_build.sh built it into DIR/one) upgrades every
# package of the game made before it: its version is above 0.1.0, that of the
# package CPack made before debian/ existed, and each entry of
# debian/changelog is above the entry before it, so that a machine holding
# any of them is offered this one.
#   debian_upgrade.sh DIR VERSION SOURCE_DIR
dir=$1
version=$2
src=$3
if [ -f "$dir/skipped" ]; then cat "$dir/skipped"; exit 77; fi
fail() { echo "FAIL: $*" >&2; exit 1; }
deb=$dir/one/quillmere_${version}_$(dpkg --print-architecture).deb
packed=$(dpkg-deb -f "$deb" Version) || fail "$deb cannot be read"
[ "$(dpkg-deb -f "$deb" Package)" = quillmere ] || fail "$deb is no package named quillmere"
cpack=0.1.0
dpkg --compare-versions "$packed" gt "$cpack" ||
    fail "the package's version $packed is not above $cpack, the CPack package's: no upgrade of it"
newer=$packed
for older in $(dpkg-parsechangelog -l "$src/debian/changelog" --format rfc822 --all | sed -n 's/^Version: //p' |
               tail -n +2); do
    dpkg --compare-versions "$newer" gt "$older" ||
        fail "debian/changelog: version $newer is not above the entry before it, $older"
    newer=$older
done
echo "quillmere $packed upgrades the CPack package $cpack and every older entry of debian/changelog"
