#!/bin/bash
# Runs a cross-compiled test program under wine, with no display, in a
# copy of the test run's prefix.
set -u
. "$(dirname "$0")/wine_env.sh"
copy=$(mktemp -d "${TMPDIR:-/tmp}/quillmere-wine-run.XXXXXX")
rmdir "$copy"
use_wine_prefix "$copy"
trap drop_wine_prefix EXIT
env -u DISPLAY wine "$@"
