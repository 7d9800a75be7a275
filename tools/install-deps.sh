#!/bin/sh
# Installs the Debian packages that a make target needs, when any is missing.
# Usage: tools/install-deps.sh GROUP...
#   run    building and running the game and the tools (make run, make balance ...)
#   test   the tests and benchmarks besides (make test), the deb group with
#          them for the Debian package's tests
#   windows  the Windows build and its tests under wine (make windows, make test)
#   sources  what fetching Debian's source packages of zlib, libpng and
#            libjpeg-turbo takes (tools/fetch-third-party.sh): dpkg-dev, and
#            deb-src lines for the Debian release's main suite; and awk
#            (mawk), which runs libpng's configuration scripts
#   deb    the Debian package (make deb, with the run group): what
#          dpkg-buildpackage takes besides debian/control's Build-Depends,
#          which the run group installs (build-essential, dpkg-dev, debhelper)
#   fuzz   the fuzz targets (make fuzz)
#   web    the web page's build (make web): emscripten, Node.js, node-acorn
#          for emcc's minifier, python3 for the Shift-JIS literals, zip,
#          what the sources group installs for the picture libraries, and
#          npm with Workbox and Closure Compiler (the programs' JavaScript
#          made small; its Linux x86 program) as packaging/web/assemble/package-lock.json
#          pins them (npm ci into packaging/web/assemble/node_modules)
#   web-test  the web page's tests and benchmark (make test, make bench-web)
#          in the three browser engines Debian ships: Chromium, Firefox ESR,
#          and WebKitGTK's MiniBrowser with WebKitWebDriver (webkit2gtk-driver)
#          under Xvfb, openbox, xprop (x11-utils) and xdotool; npm, and puppeteer-core as
#          tests/web/package-lock.json pins it (npm ci into tests/web/node_modules)
#   web-bench  the web page's Lighthouse scores (make bench-lighthouse): what
#          web-test installs, and Lighthouse as bench/web/package-lock.json
#          pins it (npm ci into bench/web/node_modules)
# Everything it says goes to standard error, so that a make target's standard
# output is the program's alone.
set -eu
exec 1>&2

# libfreetype-dev and xfonts-mplus are for the build only: quillmere-glyphs
# makes the game's glyph table from the fonts (tools/glyphs/).
packages=""
want_sources=0
npm_dirs=""
# apt-get source and the deb-src lines it needs, for the picture libraries
# that the Windows and web builds compile from Debian's sources, and awk for
# libpng's configuration (cmake/third_party.cmake).
add_sources() { packages="$packages dpkg-dev mawk"; want_sources=1; }
# dpkg-buildpackage and debian/rules (make deb; the source package's test).
add_deb() { packages="$packages build-essential dpkg-dev debhelper"; }
for group in "$@"; do
    case "$group" in
        run|build) packages="$packages cmake make g++ pkg-config libsdl2-dev libx11-dev libpng-dev zlib1g-dev libjpeg-dev libfreetype-dev xfonts-mplus" ;;
        # The Debian package's build (the deb group) and its checkers:
        # lintian, devscripts (hardening-check), appstream (appstreamcli),
        # desktop-file-utils (desktop-file-validate); util-linux for unshare,
        # which builds it without the network.
        test) packages="$packages libgtest-dev libbenchmark-dev xvfb xauth xdotool x11-utils x11-xserver-utils imagemagick openbox wmctrl strace file lintian devscripts appstream desktop-file-utils util-linux"
              add_deb ;;
        deb) add_deb ;;
        # The cross compiler with posix threads, GoogleTest's sources for it,
        # wine and the desktop test tools, procps for pgrep, and zip/unzip to
        # pack and look into the zip by hand, icoutils to read the exe's icon back.
        # Its zlib, libpng and libjpeg-turbo are compiled from Debian's sources.
        windows) packages="$packages cmake make g++-mingw-w64-x86-64-posix mingw-w64-x86-64-dev googletest wine wine64 xvfb xauth xdotool x11-utils imagemagick openbox wmctrl procps zip unzip icoutils"
                 add_sources ;;
        sources) add_sources ;;
        # python3 writes the game's Shift-JIS literals as escapes for clang.
        fuzz) packages="$packages clang libclang-rt-14-dev python3" ;;
        # Debian's Node.js unless one is installed already (from elsewhere,
        # with its own npm: Debian's npm would not go with it).
        web) packages="$packages emscripten node-acorn python3 zip"
             command -v node >/dev/null 2>&1 || packages="$packages nodejs"
             command -v npm >/dev/null 2>&1 || packages="$packages npm"
             npm_dirs="$npm_dirs packaging/web/assemble"
             add_sources ;;
        web-test|web-bench)
                  packages="$packages chromium firefox-esr webkit2gtk-driver xvfb xauth openbox x11-utils xdotool"
                  command -v npm >/dev/null 2>&1 || packages="$packages npm"
                  npm_dirs="$npm_dirs tests/web"
                  [ "$group" = web-bench ] && npm_dirs="$npm_dirs bench/web" ;;
        *) echo "install-deps: unknown group '$group' (run, test, windows, sources, deb, fuzz, web, web-test or web-bench)"; exit 2 ;;
    esac
done

missing=""
for p in $packages; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing="$missing $p"
    fi
done

# apt-get source needs an index of the source packages: deb-src lines for the
# release's main suite (the one whose versions tools/fetch-third-party.sh
# pins), on the same mirror as the system's own Debian lines. Added, when
# there are none, in a file of their own.
release=$(. /etc/os-release 2>/dev/null && echo "${VERSION_CODENAME:-}")
sources_file=/etc/apt/sources.list.d/quillmere-deb-src.sources
need_deb_src=0
if [ "$want_sources" = 1 ] && ! apt-get indextargets 'Created-By: Sources' "Release: $release" 2>/dev/null |
        grep -q '^Repo-URI:'; then
    need_deb_src=1
fi
# The npm packages of each folder in npm_dirs (Workbox for the build,
# puppeteer-core for the tests, Lighthouse for its benchmark), as its lock
# file pins them; npm ci only when what is installed is older than the lock
# file.
npm_install() {
    for npm_dir in $npm_dirs; do
        dir=$(cd "$(dirname "$0")/../$npm_dir" && pwd)
        if [ -f "$dir/node_modules/.package-lock.json" ] &&
           [ "$dir/node_modules/.package-lock.json" -nt "$dir/package-lock.json" ]; then
            continue
        fi
        echo "Installing $npm_dir's npm packages into $dir/node_modules (npm ci)"
        # Node trusts only the certificates it was built with; the system's
        # store also holds those its administrator added (a company's proxy, say).
        ca=/etc/ssl/certs/ca-certificates.crt
        if [ -z "${NODE_EXTRA_CA_CERTS:-}" ] && [ -r "$ca" ]; then
            NODE_EXTRA_CA_CERTS=$ca
            export NODE_EXTRA_CA_CERTS
        fi
        (cd "$dir" && npm ci --no-audit --no-fund --loglevel=error)
    done
}

if [ -z "$missing" ] && [ "$need_deb_src" = 0 ]; then
    npm_install
    exit 0
fi

mirror=""
if [ "$need_deb_src" = 1 ]; then
    mirror=$(apt-get indextargets 'Created-By: Packages' "Release: $release" 'Origin: Debian' \
                 --format '$(REPO_URI)' 2>/dev/null | head -n 1)
fi
deb_src_entry() {
    echo "Types: deb-src"
    echo "URIs: $mirror"
    echo "Suites: $release"
    echo "Components: main"
    [ -f /usr/share/keyrings/debian-archive-keyring.gpg ] &&
        echo "Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg"
    return 0
}

tell() {
    if [ -n "$missing" ]; then
        echo "These Debian packages are missing:$missing"
        echo "Install them with this one command, then run make again:"
        echo "    sudo apt-get install --no-install-recommends$missing"
        echo "(sudo works for a user that is allowed to use it; as root, the same without sudo.)"
    fi
    if [ "$need_deb_src" = 1 ]; then
        if [ -z "$mirror" ] || [ -z "$release" ]; then
            echo "apt has no source package lines (deb-src) for this system's Debian release, and"
            echo "no Debian lines to copy them from: add deb-src lines for its main suite, then"
            echo "run 'sudo apt-get update' and make again."
        else
            echo "apt has no source package lines (deb-src) for Debian $release: write these lines"
            echo "into $sources_file, then run 'sudo apt-get update' and make again:"
            deb_src_entry | sed 's/^/    /'
        fi
    fi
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
if [ "$need_deb_src" = 1 ]; then
    { [ -n "$mirror" ] && [ -n "$release" ]; } || tell
    echo "Adding deb-src lines for Debian $release main ($sources_file)"
    deb_src_entry | $run tee "$sources_file" >/dev/null || tell
fi
[ -n "$missing" ] && echo "Installing:$missing"
$run env DEBIAN_FRONTEND=noninteractive apt-get update -qq || true
if [ -n "$missing" ]; then
    # shellcheck disable=SC2086
    $run env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends $missing || tell
fi
npm_install
