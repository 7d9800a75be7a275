#!/bin/sh
# make install and make uninstall: the build folder's install rules under a
# prefix, and their removal again.
#   tools/install.sh install BUILD_DIR PREFIX
#   tools/install.sh uninstall BUILD_DIR PREFIX
# install runs cmake --install and keeps a record in BUILD_DIR/install-records/
# (one file a prefix): every file it installed, and every folder it made,
# that is every folder of the tree that was not there before (found by
# installing into a scratch folder first). uninstall removes those files,
# then those of the folders that are empty then, deepest first: never PREFIX
# itself, nor a folder that was there before the install or that holds
# anything else. A second install into the same prefix keeps the folders the
# first one made in the record. DESTDIR, when set, is put before every path,
# as cmake --install puts it.
# Everything it says goes to standard error.
set -eu
exec 1>&2
[ $# = 3 ] || { echo "usage: tools/install.sh install|uninstall BUILD_DIR PREFIX"; exit 2; }
action=$1
build=$(cd "$2" && pwd)
case "$3" in
    /*) prefix=$3 ;;
    *) prefix=$(pwd)/$3 ;;
esac
# The prefix without a trailing slash or // (the root stays /).
prefix=$(printf '%s\n' "$prefix" | sed 's|//*|/|g; s|\(.\)/$|\1|')
destdir=${DESTDIR:-}
root=$destdir$prefix
records=$build/install-records
record=$records/$(printf '%s' "$root" | md5sum | cut -c1-32).txt

case "$action" in
install)
    # The folders the install makes: those of the scratch tree that the
    # prefix does not have yet, and those a former install made there.
    scratch=$(mktemp -d)
    trap 'rm -rf "$scratch"' EXIT
    DESTDIR=$scratch cmake --install "$build" --prefix "$prefix" >/dev/null ||
        { echo "install: cmake --install into a scratch folder failed"; exit 1; }
    made=$scratch/made.txt
    : >"$made"
    if [ -d "$scratch$prefix" ]; then
        (cd "$scratch$prefix" && find . -mindepth 1 -type d) | sed 's|^\./||' |
            while IFS= read -r dir; do
                [ -d "$root/$dir" ] || printf '%s\n' "$root/$dir"
            done >>"$made"
    fi
    if [ -f "$record" ]; then
        sed -n 's/^dir //p' "$record" >>"$made"
    fi
    cmake --install "$build" --prefix "$prefix"
    mkdir -p "$records"
    {
        printf 'prefix %s\n' "$root"
        # (CMake ends the manifest's last line with no newline.)
        awk '{ print "file " $0 }' "$build/install_manifest.txt"
        sort -u "$made" | awk '{ print "dir " $0 }'
    } >"$record.new"
    mv "$record.new" "$record"
    ;;
uninstall)
    if [ ! -f "$record" ]; then
        echo "uninstall: $build has installed nothing into $root (make install PREFIX=$3 writes the record $record)"
        exit 1
    fi
    sed -n 's/^file //p' "$record" | while IFS= read -r file; do
        if [ -f "$file" ] || [ -L "$file" ]; then
            rm -f -- "$file"
            echo "-- Removed: $file"
        fi
    done
    # The deepest folders first, so that a parent is empty once its own
    # folders are gone.
    sed -n 's/^dir //p' "$record" | awk '{ print gsub("/", "/") "\t" $0 }' | sort -rn | cut -f2- |
        while IFS= read -r dir; do
            case "$dir" in
                "$root"/?*) ;;
                *) continue ;;
            esac
            if [ -d "$dir" ] && [ ! -L "$dir" ] && [ -z "$(ls -A "$dir")" ]; then
                rmdir -- "$dir"
                echo "-- Removed: $dir/"
            fi
        done
    rm -f "$record"
    ;;
*)
    echo "usage: tools/install.sh install|uninstall BUILD_DIR PREFIX"
    exit 2
    ;;
esac
