#!/bin/sh
# The game's program in the Debian package (debian_build.sh built it into
# DIR/one) as Debian's hardening flags make it: hardening-check (devscripts)
# passes, and names each feature built in. Control flow integrity is not
# asked for: Debian 12's C library start files (crt1.o) carry no IBT and
# SHSTK marks, so no program linked there has them, whatever its flags.
#   debian_hardened.sh DIR VERSION
dir=$1
version=$2
if [ -f "$dir/skipped" ]; then cat "$dir/skipped"; exit 77; fi
fail() { echo "FAIL: $*" >&2; exit 1; }
command -v hardening-check >/dev/null || { echo "SKIPPED: no hardening-check (devscripts; tools/install-deps.sh test)"; exit 77; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
deb=$dir/one/quillmere_${version}_$(dpkg --print-architecture).deb
dpkg-deb -x "$deb" "$work" || fail "$deb cannot be unpacked"
program=$work/usr/lib/games/quillmere/quillmere
hardening-check --nocfprotection "$program" >"$work/report" 2>&1
status=$?
sed "s|$work||" "$work/report"
[ "$status" = 0 ] || fail "hardening-check finds the program unhardened"
for feature in "Position Independent Executable: yes" "Stack protected: yes" "Fortify Source functions: yes" \
               "Read-only relocations: yes" "Immediate binding: yes"; do
    grep -qF "$feature" "$work/report" || fail "hardening-check does not say '$feature'"
done
