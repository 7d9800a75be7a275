#!/bin/sh
# Installs the Debian packages that a make target needs, when any is missing.
# Usage: tools/install-deps.sh GROUP...
#   run    building and running the game and the tools (make run, make balance ...)
#   test   the tests and benchmarks besides (make test)
#   windows  the Windows build and its tests under wine (make windows, make test)
#   fuzz   the fuzz targets (make fuzz)
#   web    the web page's build (make web): emscripten, Node.js, node-acorn
#          for emcc's minifier, python3 for the Shift-JIS literals, dpkg-dev
#          for apt-get source, zip
#   web-test  the web page's tests and benchmark (make test, make bench-web):
#          Chromium, npm, and puppeteer-core as tests/web/package-lock.json
#          pins it (npm ci into tests/web/node_modules)
# Everything it says goes to standard error, so that a make target's standard
# output is the program's alone.
set -eu
exec 1>&2

# libfreetype-dev and xfonts-mplus are for the build only: quillmere-glyphs
# makes the game's glyph table from the fonts (tools/glyphs/).
packages=""
want_npm=0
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
        # Debian's Node.js unless one is installed already (from elsewhere,
        # with its own npm: Debian's npm would not go with it).
        web) packages="$packages emscripten node-acorn python3 dpkg-dev zip"
             command -v node >/dev/null 2>&1 || packages="$packages nodejs" ;;
        web-test) packages="$packages chromium"
                  command -v npm >/dev/null 2>&1 || packages="$packages npm"
                  want_npm=1 ;;
        *) echo "install-deps: unknown group '$group' (run, test, windows, fuzz, web or web-test)"; exit 2 ;;
    esac
done

missing=""
for p in $packages; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing="$missing $p"
    fi
done
# puppeteer-core for the web page's tests, as the lock file pins it; npm ci
# only when what is installed is not what the lock file says.
npm_install() {
    [ "$want_npm" = 1 ] || return 0
    dir=$(cd "$(dirname "$0")/../tests/web" && pwd)
    if [ -f "$dir/node_modules/.package-lock.json" ] &&
       [ "$dir/node_modules/.package-lock.json" -nt "$dir/package-lock.json" ]; then
        return 0
    fi
    echo "Installing puppeteer-core into $dir/node_modules (npm ci)"
    (cd "$dir" && npm ci --no-audit --no-fund --loglevel=error)
}

if [ -z "$missing" ]; then
    npm_install
    exit 0
fi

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
npm_install
