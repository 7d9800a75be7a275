#!/bin/bash
# The ctest fixture of the Windows tests: "setup" makes a fresh wine prefix
# in a temporary folder and records its path in $QUILLMERE_WINE_PREFIX_FILE;
# "cleanup" stops its wineserver and removes it.
set -u
. "$(dirname "$0")/wine_env.sh"
file=${QUILLMERE_WINE_PREFIX_FILE:?}

case "${1:-}" in
setup)
    if [ -s "$file" ]; then
        # A prefix left by a run that was interrupted.
        WINEPREFIX=$(cat "$file") wineserver -k 2>/dev/null
        rm -rf "$(cat "$file")"
    fi
    prefix=$(mktemp -d "${TMPDIR:-/tmp}/quillmere-wine.XXXXXX")
    export WINEPREFIX=$prefix
    # No display while the prefix is made: no window pops up anywhere.
    env -u DISPLAY wineboot --init >"$prefix.log" 2>&1 || { echo "FAIL: wineboot: $(cat "$prefix.log")" >&2; exit 1; }
    # Its registry written out, before the tests copy it.
    wineserver -k 2>/dev/null
    wineserver -w 2>/dev/null
    rm -f "$prefix.log"
    echo "$prefix" >"$file"
    ;;
cleanup)
    [ -s "$file" ] || exit 0
    prefix=$(cat "$file")
    WINEPREFIX=$prefix wineserver -k 2>/dev/null
    WINEPREFIX=$prefix wineserver -w 2>/dev/null
    rm -rf "$prefix" "$file"
    ;;
*)
    echo "usage: wine_prefix.sh setup|cleanup" >&2
    exit 2
    ;;
esac
