#!/bin/sh
# Copies the source tree as it stands into DEST, which must not exist yet:
# in a git checkout, the files git knows of or would take (tracked and new,
# never ignored ones: build folders, dist/, third_party/, node_modules/), with
# their changes; elsewhere (an unpacked source package), every file but the
# version control's and those that .gitignore names. A package built from the copy
# is built from exactly the sources, whatever lies around in the tree. The
# copy's modes are those git keeps (644, 755 for a program) whatever the
# umask the tree was checked out with.
#   tools/export-source.sh DEST
set -eu
dest=${1:?usage: tools/export-source.sh DEST}
top=$(cd "$(dirname "$0")/.." && pwd)
[ -e "$dest" ] && { echo "export-source: $dest exists already" >&2; exit 2; }
mkdir -p "$dest"
cd "$top"
if git -C "$top" rev-parse --is-inside-work-tree >/dev/null 2>&1 &&
   [ "$(git -C "$top" rev-parse --show-toplevel)" = "$top" ]; then
    # Deleted files that are still tracked are left out.
    git ls-files -z --cached --others --exclude-standard |
        xargs -0 sh -c 'for f do [ -e "$f" ] || [ -L "$f" ] && printf "%s\0" "$f"; done; :' sh |
        tar -cf - --null --no-recursion -T - | tar -xf - -C "$dest"
else
    # An unpacked source package has no .gitignore: its patterns here.
    tar --exclude-vcs --exclude-vcs-ignores --anchored \
        --exclude='./build*' --exclude=./out --exclude=./fuzz-out --exclude=./dist --exclude=./third_party \
        --exclude='./obj-*' --exclude=./debian/build --exclude=./debian/quillmere --exclude=./debian/.debhelper \
        --exclude=./debian/debhelper-build-stamp --exclude=./debian/files --exclude='./debian/*.substvars' \
        --exclude='./debian/*.debhelper.log' --exclude='*.o' --exclude='*.swp' --no-anchored --exclude=node_modules \
        -cf - . | tar -xf - -C "$dest"
fi
chmod -R u+rw,go-w,a+rX "$dest"
