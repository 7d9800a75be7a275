#!/bin/sh
# Installs the Debian packages that a make target needs, when any is missing.
# Usage: tools/install-deps.sh GROUP...   (groups: build, test, windows, fuzz)
set -eu

packages=""
for group in "$@"; do
    case "$group" in
        build) packages="$packages cmake make g++ pkg-config libsdl2-dev libpng-dev zlib1g-dev libjpeg-dev libfreetype-dev xfonts-mplus libgtest-dev libbenchmark-dev" ;;
        test)  packages="$packages xvfb xauth xdotool x11-utils imagemagick openbox wmctrl strace dpkg-dev" ;;
        # The Windows build (mingw-w64 with posix threads, GoogleTest's
        # sources), its tests under wine, and the zip tool for unpacking it.
        windows) packages="$packages cmake make g++-mingw-w64-x86-64-posix mingw-w64-x86-64-dev googletest wine wine64 xvfb xauth xdotool x11-utils imagemagick openbox wmctrl procps zip unzip" ;;
        fuzz)  packages="$packages clang libclang-rt-14-dev" ;;
        *) echo "install-deps: unknown group '$group'" >&2; exit 2 ;;
    esac
done

missing=""
for p in $packages; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing="$missing $p"
    fi
done
[ -z "$missing" ] && exit 0

echo "Installing:$missing"
if [ "$(id -u)" = 0 ]; then
    run=""
elif command -v sudo >/dev/null 2>&1; then
    run="sudo"
else
    echo "These Debian packages are missing:$missing" >&2
    echo "Install them as root (apt-get install$missing), or install sudo." >&2
    exit 1
fi
export DEBIAN_FRONTEND=noninteractive
$run apt-get update -qq || true
# shellcheck disable=SC2086
$run apt-get install -y -qq --no-install-recommends $missing
