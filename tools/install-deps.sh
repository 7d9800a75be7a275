#!/bin/sh
# Installs the Debian packages that a make target needs, when any is missing.
# Usage: tools/install-deps.sh GROUP...
#   run    building and running the game and the tools (make run, make balance ...)
#   test   the tests and benchmarks besides (make test)
#   windows  the Windows build and its tests under wine (make windows, make test)
#   fuzz   the fuzz targets (make fuzz)
# Everything it says goes to standard error, so that a make target's standard
# output is the program's alone.
set -eu
exec 1>&2

# libfreetype-dev and xfonts-mplus are for the build only: quillmere-glyphs
# makes the game's glyph table from the fonts (tools/glyphs/).
packages=""
for group in "$@"; do
    case "$group" in
        run|build) packages="$packages cmake make g++ pkg-config libsdl2-dev libpng-dev zlib1g-dev libjpeg-dev libfreetype-dev xfonts-mplus" ;;
        # file: CPack's Debian generator reads the programs' type with it.
        test) packages="$packages libgtest-dev libbenchmark-dev xvfb xauth xdotool x11-utils imagemagick openbox wmctrl strace dpkg-dev file" ;;
        # The cross compiler with posix threads, GoogleTest's sources for it,
        # wine and the desktop test tools, procps for pgrep, and zip/unzip to
        # pack and look into the zip by hand.
        windows) packages="$packages cmake make g++-mingw-w64-x86-64-posix mingw-w64-x86-64-dev googletest wine wine64 xvfb xauth xdotool x11-utils imagemagick openbox wmctrl procps zip unzip" ;;
        # python3 writes the game's Shift-JIS literals as escapes for clang.
        fuzz) packages="$packages clang libclang-rt-14-dev python3" ;;
        *) echo "install-deps: unknown group '$group' (run, test, windows or fuzz)"; exit 2 ;;
    esac
done

missing=""
for p in $packages; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing="$missing $p"
    fi
done
[ -z "$missing" ] && exit 0

tell() {
    echo "These Debian packages are missing:$missing"
    echo "Install them with this one command, then run make again:"
    echo "    sudo apt-get install --no-install-recommends$missing"
    echo "(sudo works for a user that is allowed to use it; as root, the same without sudo.)"
    exit 1
}

# As root the packages are installed at once; otherwise through sudo when
# this user may use it (asking for the password on a terminal); else, or
# when that fails, the user is told what to run.
if [ "$(id -u)" = 0 ]; then
    run=""
elif command -v sudo >/dev/null 2>&1 && { sudo -n true 2>/dev/null || [ -t 0 ]; }; then
    run="sudo"
else
    tell
fi
echo "Installing:$missing"
$run env DEBIAN_FRONTEND=noninteractive apt-get update -qq || true
# shellcheck disable=SC2086
$run env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends $missing || tell
