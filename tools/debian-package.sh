#!/bin/sh
# Makes the Debian packages as Debian builds them, from the sources as they
# stand: the tree exported (tools/export-source.sh), the source package made
# from the export (dpkg-source -b), unpacked again and built with
# dpkg-buildpackage -us -uc (debian/rules), whose .changes, source package,
# binary packages and .buildinfo are copied into OUT. WORK is the scratch
# folder, made here and left for the caller to remove; the folder a build
# runs in changes nothing in what it makes. JOBS: parallel jobs (4 unless
# given).
#   tools/debian-package.sh OUT WORK
set -eu
out=${1:?usage: tools/debian-package.sh OUT WORK}
work=${2:?usage: tools/debian-package.sh OUT WORK}
top=$(cd "$(dirname "$0")/.." && pwd)
jobs=${JOBS:-4}

name=$(dpkg-parsechangelog -l "$top/debian/changelog" -S Source)
version=$(dpkg-parsechangelog -l "$top/debian/changelog" -S Version)
mkdir -p "$work" "$out"
"$top/tools/export-source.sh" "$work/export/$name-$version"
# Every file dated by the changelog's newest entry (SOURCE_DATE_EPOCH), as
# dpkg-source and dpkg-deb date the files newer than it: a file that the
# checkout left older (a tree checked out before its release entry was
# written) would carry its own date into the packages.
epoch=$(dpkg-parsechangelog -l "$top/debian/changelog" -S Timestamp)
find "$work/export/$name-$version" -exec touch -h -d "@$epoch" {} +
(cd "$work/export" && dpkg-source -b "$name-$version") >"$work/source.log" 2>&1 ||
    { cat "$work/source.log" >&2; echo "debian-package: dpkg-source -b failed" >&2; exit 1; }
mkdir -p "$work/build"
# Unpacked with the modes the source package holds (which its build records
# again in the source package it makes), whatever the caller's umask.
(umask 022 && dpkg-source -x "$work/export/${name}_$version.dsc" "$work/build/$name-$version") >>"$work/source.log" 2>&1 ||
    { cat "$work/source.log" >&2; echo "debian-package: dpkg-source -x failed" >&2; exit 1; }
(cd "$work/build/$name-$version" && dpkg-buildpackage -us -uc "-j$jobs") >&2
changes=$work/build/${name}_${version}_$(dpkg-architecture -qDEB_HOST_ARCH).changes
# The .changes and every file it lists.
files=$(sed -n '/^Files:/,/^[^ ]/s/^ [0-9a-f]\{32\} [0-9]* [^ ]* [^ ]* //p' "$changes")
for file in "$(basename "$changes")" $files; do
    cp "$work/build/$file" "$out/"
    echo "$out/$file"
done
