#!/bin/sh
# What debian/rules refuses and what it runs, in exports of the sources: a
# changelog whose newest entry is still UNRELEASED (as dch -v leaves it)
# stops the build before anything is configured, unless
# QUILLMERE_UNRELEASED=1 asks for a trial package; an entry of another
# version than the project's stops it at configuring; the build's check of
# the shipped course runs unless DEB_BUILD_OPTIONS has nocheck.
#   debian_rules_test.sh SOURCE_DIR
src=$1
fail() { echo "FAIL: $*" >&2; exit 1; }
for tool in dpkg-buildpackage dh; do
    command -v $tool >/dev/null || { echo "SKIPPED: no $tool (tools/install-deps.sh deb installs it)"; exit 77; }
done
unmet=$(cd "$src" && dpkg-checkbuilddeps 2>&1) ||
    { echo "FAIL: debian/control's Build-Depends are not all installed (tools/install-deps.sh run): $unmet" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
version=$(dpkg-parsechangelog -l "$src/debian/changelog" -S Version)
distribution=$(dpkg-parsechangelog -l "$src/debian/changelog" -S Distribution)
[ "$distribution" != UNRELEASED ] || fail "debian/changelog's newest entry is UNRELEASED itself"

# The sources as they are pass the check.
"$src/tools/export-source.sh" "$work/released" || fail "the sources cannot be exported"
(cd "$work/released" && debian/rules check-release) || fail "the released changelog is refused"

# The test step: the course check by default, nothing with nocheck (what
# make would run, shown by make -n).
check="quillmere-balance --check --strict --data gamedata"
(cd "$work/released" && DEB_BUILD_OPTIONS="parallel=2" make -s -n -f debian/rules override_dh_auto_test) |
    grep -qF "$check" || fail "the package build does not check the shipped course"
(cd "$work/released" && DEB_BUILD_OPTIONS="parallel=2 nocheck" make -s -n -f debian/rules override_dh_auto_test) |
    grep -qF "$check" && fail "the package build checks the course under DEB_BUILD_OPTIONS=nocheck"

# Still UNRELEASED: refused, and nothing configured; let through when asked.
"$src/tools/export-source.sh" "$work/unreleased"
sed -i "1s/) $distribution;/) UNRELEASED;/" "$work/unreleased/debian/changelog"
[ "$(dpkg-parsechangelog -l "$work/unreleased/debian/changelog" -S Distribution)" = UNRELEASED ] ||
    fail "the changelog could not be made UNRELEASED"
(cd "$work/unreleased" && dpkg-buildpackage -us -uc -b -d) >"$work/unreleased.log" 2>&1 &&
    fail "a package was built from an UNRELEASED changelog"
grep -q "version $version is UNRELEASED; release it first (dch -r)" "$work/unreleased.log" ||
    { cat "$work/unreleased.log" >&2; fail "the build of an UNRELEASED changelog failed otherwise"; }
[ -e "$work/unreleased/debian/build" ] && fail "the UNRELEASED build was configured before it was refused"
(cd "$work/unreleased" && QUILLMERE_UNRELEASED=1 debian/rules check-release) ||
    fail "QUILLMERE_UNRELEASED=1 does not let a trial package through"

# Another version than project()'s: refused when configuring.
"$src/tools/export-source.sh" "$work/other"
sed -i "1s/($version)/($version.1)/" "$work/other/debian/changelog"
(cd "$work/other" && dpkg-buildpackage -us -uc -b -d) >"$work/other.log" 2>&1 &&
    fail "a package of version $version.1 was built from a project of version $version"
grep -q "The package's version is $version.1 (debian/changelog), the project's $version" "$work/other.log" ||
    { cat "$work/other.log" >&2; fail "the build of another version failed otherwise"; }
echo "debian/rules: an UNRELEASED changelog and a version other than $version are refused; nocheck leaves out the course check"
