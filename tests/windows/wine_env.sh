# The wine set-up shared by the Windows tests. The ctest fixture
# (wine_prefix.sh setup) makes one fresh prefix per test run in a temporary
# folder and records its path in $QUILLMERE_WINE_PREFIX_FILE; each test
# runs in its own copy of it (hard links, made at once; the files that wine
# rewrites in place, the registry, copied), so that each has its own
# wineserver and its own wine desktop on its own X display.
# shellcheck shell=bash

export WINEDEBUG=-all
# No menu entries or file associations written into the desktop, and no
# offer to install Mono or Gecko.
export WINEDLLOVERRIDES="winemenubuilder.exe=d;mscoree=d;mshtml=d"

# Makes $1 a copy of the test run's prefix and exports WINEPREFIX.
use_wine_prefix() {
    local file=${QUILLMERE_WINE_PREFIX_FILE:?the wine prefix fixture did not run}
    [ -s "$file" ] || { echo "FAIL: no wine prefix recorded in $file" >&2; exit 1; }
    local template
    template=$(cat "$file")
    cp -al "$template" "$1" && (cd "$template" && cp --remove-destination ./*.reg .update-timestamp "$1/") ||
        { echo "FAIL: cannot copy the wine prefix" >&2; exit 1; }
    export WINEPREFIX=$1
}

# Stops the copy's wineserver (it outlives the programs by seconds) and
# removes the copy.
drop_wine_prefix() {
    [ -n "${WINEPREFIX:-}" ] && [ -d "$WINEPREFIX" ] || return 0
    wineserver -k 2>/dev/null
    wineserver -w 2>/dev/null
    rm -rf "$WINEPREFIX"
}
