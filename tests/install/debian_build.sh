#!/bin/bash
# The Debian packages built twice from the sources as they stand, as make
# deb builds them (tools/debian-package.sh: a clean export, its source
# package, dpkg-buildpackage -us -uc), both at once and without the network
# (unshare --net), into DIR/one and DIR/two for the tests that read them. The
# second build runs in another folder, with another time zone, locale, umask,
# home folder, number of jobs and (where unshare gives it a namespace of its
# own) host name, so that whatever of these leaked into the packages makes
# them differ. Where dpkg-buildpackage or debhelper is missing,
# DIR/skipped says so and the tests skip.
#   debian_build.sh SOURCE_DIR DIR
src=$1
dir=$2
rm -rf "$dir"
mkdir -p "$dir"
skip() {
    echo "SKIPPED: $* (tools/install-deps.sh deb installs it)" | tee "$dir/skipped"
    exit 0
}
command -v dpkg-buildpackage >/dev/null || skip "no dpkg-buildpackage (dpkg-dev)"
command -v dh >/dev/null || skip "no dh (debhelper)"
# Build-Depends are what the run group installs (make test installs it): one
# missing is a fault of tools/install-deps.sh or of debian/control.
unmet=$(cd "$src" && dpkg-checkbuilddeps 2>&1) ||
    { echo "FAIL: debian/control's Build-Depends are not all installed (tools/install-deps.sh run): $unmet" >&2; exit 1; }

# A network namespace of its own: as root at once, otherwise in a user
# namespace where this user stands for root.
# (and of host names, for the second build's).
if unshare --net --uts true 2>/dev/null; then
    offline="unshare --net --uts"
elif unshare --map-root-user --net --uts true 2>/dev/null; then
    offline="unshare --map-root-user --net --uts"
else
    offline=""
    echo "NOTE: unshare cannot make a network namespace here: the packages are built with the network"
fi

second=$(mktemp -d "${TMPDIR:-/tmp}/quillmere-second-debian-build.XXXXXX")
trap 'rm -rf "$second"' EXIT
start=$SECONDS
$offline env JOBS=3 TZ=UTC LC_ALL=C.UTF-8 sh -c 'umask 022; exec "$0" "$@"' \
    "$src/tools/debian-package.sh" "$dir/one" "$dir/work" >"$dir/one.list" 2>"$dir/one.log" &
one=$!
$offline env JOBS=2 TZ=Asia/Tokyo LC_ALL=C HOME="$second/home" \
    sh -c 'umask 002; [ -z "$1" ] || hostname quillmere-second-build; shift; exec "$0" "$@"' \
    "$src/tools/debian-package.sh" "${offline:+uts}" "$dir/two" "$second/elsewhere/work" \
    >"$dir/two.list" 2>"$dir/two.log" &
two=$!
status=0
wait "$one" || { tail -n 40 "$dir/one.log" >&2; echo "FAIL: the first package build failed" >&2; status=1; }
wait "$two" || { tail -n 40 "$dir/two.log" >&2; echo "FAIL: the second package build failed" >&2; status=1; }
echo "$dir/work $second/elsewhere/work" >"$dir/folders"
rm -rf "$dir/work"
[ "$status" = 0 ] || exit 1
echo "built twice in $((SECONDS - start)) s${offline:+ ($offline)}: $(xargs -n1 basename <"$dir/one.list" | tr '\n' ' ')"
