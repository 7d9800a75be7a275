#!/bin/sh
# Fetches and unpacks Debian's source packages of zlib, libpng and
# libjpeg-turbo, which cmake/third_party.cmake compiles for the builds that
# cannot use the system's own libraries (Windows, WebAssembly).
#   tools/fetch-third-party.sh DIR
# Each package ends up unpacked, with Debian's patches applied, in DIR/NAME
# (DIR/zlib, DIR/libpng1.6, DIR/libjpeg-turbo), its .dsc and archives in
# DIR/archives. A package already unpacked at its pinned version is left
# alone, so once fetched nothing here needs the network.
#
# apt-get source needs dpkg-dev and deb-src lines for the Debian release's
# main suite: tools/install-deps.sh sources adds both.
set -eu
exec 1>&2

# The versions of Debian 12's main suite. A mirror serves only the suite's
# newest version of each package: when a pinned one is no longer served, the
# suite's own is taken, with a warning, if it is of the same upstream version
# (the recipe lists the upstream files).
pins="zlib=1:1.2.13.dfsg-1 libpng1.6=1.6.39-2+deb12u5 libjpeg-turbo=1:2.1.5-2"

[ $# -eq 1 ] || { echo "usage: $0 DIR"; exit 2; }
dir=$1
mkdir -p "$dir/archives"
dir=$(cd "$dir" && pwd)

# One fetch at a time in DIR (two build folders may be configured at once).
exec 9>"$dir/.lock"
flock 9

upstream() { v=${1#*:}; echo "${v%-*}"; }

fetched=""
for pin in $pins; do
    name=${pin%%=*}
    version=${pin#*=}
    stamp="$dir/$name/.debian-version"
    if [ -f "$stamp" ] && [ "$(cat "$stamp")" = "$version" ]; then continue; fi
    if [ -f "$stamp" ] && [ "$(upstream "$(cat "$stamp")")" = "$(upstream "$version")" ] &&
       [ -f "$dir/$name/.fallback" ]; then
        continue   # the suite's own version, taken before when the pin was not served
    fi
    command -v dpkg-source >/dev/null 2>&1 ||
        { echo "fetch-third-party: dpkg-source is missing: run tools/install-deps.sh sources"; exit 1; }
    work=$(mktemp -d "$dir/.fetch.XXXXXX")
    got=$version
    if ! (cd "$work" && apt-get source -q -q --download-only "$name=$version" >/dev/null 2>"$work/log"); then
        release=$(. /etc/os-release 2>/dev/null && echo "${VERSION_CODENAME:-}")
        if [ -n "$release" ] &&
           (cd "$work" && apt-get source -q -q --download-only "$name/$release" >/dev/null 2>>"$work/log"); then
            got=$(sed -n 's/^Version: //p' "$work"/*.dsc | head -n 1)
            if [ "$(upstream "$got")" != "$(upstream "$version")" ]; then
                echo "fetch-third-party: $name $version is not served, and $release's $got is another"
                echo "upstream version: update the pin in $0 and cmake/third_party.cmake's file lists"
                rm -rf "$work"
                exit 1
            fi
            echo "fetch-third-party: warning: $name $version is not served; using $release's $got"
        else
            cat "$work/log"
            echo "fetch-third-party: apt-get source $name=$version failed. It needs deb-src lines"
            echo "for Debian's main suite and their index (tools/install-deps.sh sources adds both;"
            echo "after adding lines by hand, run apt-get update)."
            rm -rf "$work"
            exit 1
        fi
    fi
    rm -rf "${dir:?}/$name"
    # dpkg-source checks the archives against the .dsc (which apt-get has
    # checked against the signed index) and applies Debian's patches.
    dpkg-source -q -x "$work"/*.dsc "$work/unpacked" >/dev/null 2>>"$work/log" ||
        { cat "$work/log"; echo "fetch-third-party: unpacking $name failed"; rm -rf "$work"; exit 1; }
    mv "$work/unpacked" "$dir/$name"
    echo "$got" >"$dir/$name/.debian-version"
    [ "$got" = "$version" ] || : >"$dir/$name/.fallback"
    find "$work" -maxdepth 1 -type f ! -name log -exec mv {} "$dir/archives/" \;
    rm -rf "$work"
    fetched="$fetched $name $got,"
done
[ -z "$fetched" ] || echo "fetch-third-party: unpacked in $dir:${fetched%,}"
