#!/bin/bash
# The pictures of tests/platform/same_pictures.sh decoded by the Windows
# build under wine, in a copy of the test run's wine prefix, beside the
# Linux build.
#   same_pictures.sh LINUX_DIGEST WINDOWS_DIGEST.exe THIRD_PARTY_DIR
set -u
here=$(dirname "$0")
. "$here/wine_env.sh"
prefix=$(mktemp -d "${TMPDIR:-/tmp}/quillmere-pictures-wine.XXXXXX")
use_wine_prefix "$prefix/prefix"
trap 'drop_wine_prefix; rm -rf "$prefix"' EXIT
"$here/../platform/same_pictures.sh" "$1" "$3" Windows env -u DISPLAY wine "$2"
