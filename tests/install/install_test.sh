#!/bin/sh
# Installs the built game into a temporary prefix, starts the installed
# launcher on a private X server and checks that the Quillmere window comes up
# in the data folder, shows the shipped status bar, and closes with status 0.
#   install_test.sh BUILD_DIR
set -u
build=$1
work=$(mktemp -d)
xvfb=""
wm=""
game=""
cleanup() {
    [ -n "$game" ] && kill -TERM "$game" 2>/dev/null
    [ -n "$wm" ] && kill -TERM "$wm" 2>/dev/null
    [ -n "$xvfb" ] && kill -TERM "$xvfb" 2>/dev/null
    wait 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "install test: $*" >&2; exit 1; }

prefix="$work/prefix"
cmake --install "$build" --prefix "$prefix" >"$work/install.log" 2>&1 ||
    { cat "$work/install.log" >&2; fail "cmake --install failed"; }

for file in bin/quillmere lib/quillmere/quillmere; do
    [ -x "$prefix/$file" ] || fail "$file is not installed as a program"
done
for file in share/quillmere/spell.csv share/quillmere/unit.csv share/quillmere/on.png \
            share/quillmere/off.png share/quillmere/statusbar.PNG share/quillmere/units.png \
            share/applications/quillmere.desktop share/doc/quillmere/licences/mplus-bitmap-fonts.txt \
            share/doc/quillmere/LICENSE share/doc/quillmere/courses.md share/man/man6/quillmere.6.gz; do
    [ -f "$prefix/$file" ] || fail "$file is not installed"
done
# The manual page names the guide and the licences among the files that this
# install holds (under the prefix configured; the part from share/ on).
man_docs=$(zcat "$prefix/share/man/man6/quillmere.6.gz" | grep -o '/share/doc/quillmere/[^ ,]*' | sort -u)
echo "$man_docs" | grep -qx '/share/doc/quillmere/courses.md' || fail "the manual page does not name the authors' guide"
for doc in $man_docs; do
    [ -f "$prefix$doc" ] || fail "the manual page names ...$doc, which the install does not hold"
done
[ -n "$(ls "$prefix"/share/metainfo/*.metainfo.xml 2>/dev/null)" ] || fail "no AppStream metadata is installed"
for size in 16 32 48 64 128 256; do
    icon="$prefix/share/icons/hicolor/${size}x$size/apps/quillmere.png"
    [ -f "$icon" ] || fail "no $size x $size icon"
    identify -format '%w %h' "$icon" | grep -qx "$size $size" || fail "the $size x $size icon has another size"
done
entry="$prefix/share/applications/quillmere.desktop"
grep -qx "Exec=$prefix/bin/quillmere" "$entry" || fail "the desktop entry does not start the launcher"
grep -qx "TryExec=$prefix/bin/quillmere" "$entry" || fail "the desktop entry tries no launcher"
grep -qx "Icon=quillmere" "$entry" || fail "the desktop entry names no icon"
grep -qx "Type=Application" "$entry" || fail "the desktop entry is not an application"
# A prefix whose bin folder is on the PATH: the entry names the launcher by
# name, and works wherever the tree goes.
onpath="$work/onpath"
PATH="$onpath/bin:$PATH" cmake --install "$build" --prefix "$onpath" >"$work/install2.log" 2>&1 ||
    { cat "$work/install2.log" >&2; fail "cmake --install into a prefix on the PATH failed"; }
grep -qx "Exec=quillmere" "$onpath/share/applications/quillmere.desktop" ||
    fail "the entry of a prefix on the PATH does not name the launcher by name"

# The tree is moved (to a folder with a space in its name) before it is
# started: the launcher finds its data, and rewrites its entry's path.
moved="$work/moved tree"
mv "$prefix" "$moved" || fail "cannot move the installed tree"
prefix=$moved
entry="$prefix/share/applications/quillmere.desktop"

# A display of our own: the first free number from one that depends on this
# process, trying the next when another server takes it first.
display=""
n=$((100 + $$ % 400))
tries=0
while [ -z "$display" ]; do
    tries=$((tries + 1)); [ $tries -gt 20 ] && fail "no X server could be started"
    n=$((n + 1))
    if [ -e "/tmp/.X$n-lock" ] || [ -e "/tmp/.X11-unix/X$n" ]; then continue; fi
    Xvfb ":$n" -noreset -screen 0 800x600x24 >"$work/xvfb.log" 2>&1 &
    xvfb=$!
    i=0
    while kill -0 "$xvfb" 2>/dev/null; do
        if xdpyinfo -display ":$n" >/dev/null 2>&1; then display=":$n"; break; fi
        i=$((i + 1)); [ $i -gt 100 ] && fail "Xvfb did not answer on :$n"
        sleep 0.1
    done
    [ -z "$display" ] && { wait "$xvfb" 2>/dev/null; xvfb=""; }
done
export DISPLAY="$display"
# A window manager, so that the window can be asked to close as a user would.
openbox >"$work/openbox.log" 2>&1 &
wm=$!
i=0
until wmctrl -m >/dev/null 2>&1; do
    i=$((i + 1)); [ $i -gt 100 ] && fail "openbox did not start"
    sleep 0.1
done

# Started from elsewhere: the launcher has to find the data by itself.
cd "$work"
"$prefix/bin/quillmere" >"$work/game.log" 2>&1 &
game=$!
window=""
i=0
while [ -z "$window" ]; do
    i=$((i + 1)); [ $i -gt 150 ] && fail "no window titled Quillmere appeared"
    kill -0 "$game" 2>/dev/null || fail "the game ended early: $(cat "$work/game.log")"
    window=$(xdotool search --name '^Quillmere$' 2>/dev/null | head -n 1)
    sleep 0.1
done
# The launcher execs the game, so the process is the game itself.
cwd=$(readlink "/proc/$game/cwd")
[ "$cwd" = "$(readlink -f "$prefix/share/quillmere")" ] || fail "the game runs in $cwd, not in its data folder"
grep -qxF "Exec=\"$prefix/bin/quillmere\"" "$entry" ||
    fail "the moved launcher did not rewrite its entry: $(grep Exec "$entry")"
grep -qxF "TryExec=$prefix/bin/quillmere" "$entry" || fail "the moved launcher did not rewrite TryExec"

# The status bar, read from the data folder, fills the bottom of the window
# (opaque, dark blue, no text at its left edge); without it that part stays
# black. The window may be scaled: sample relative to its size. Shot again
# until the first frame is shown (or 10 s have passed).
bar_shown() {
    import -window "$window" "$work/shot.png" 2>/dev/null || fail "cannot capture the window"
    size=$(identify -format '%w %h' "$work/shot.png")
    w=${size% *}
    h=${size#* }
    x=$((w * 2 / 400))
    y=$((h * 290 / 300))
    colour=$(convert "$work/shot.png" -format "%[fx:int(255*p{$x,$y}.r)] %[fx:int(255*p{$x,$y}.g)] %[fx:int(255*p{$x,$y}.b)]" info:)
    set -- $colour
    [ "$3" -gt 20 ] && [ "$3" -gt "$1" ]
}
i=0
until bar_shown; do
    i=$((i + 1)); [ $i -gt 100 ] && fail "the status bar is not drawn (pixel $x,$y is $colour)"
    sleep 0.1
done

wmctrl -c Quillmere || fail "wmctrl could not ask the window to close"
i=0
while kill -0 "$game" 2>/dev/null; do
    i=$((i + 1)); [ $i -gt 100 ] && fail "the game did not end after its window was closed"
    sleep 0.1
done
wait "$game"
status=$?
game=""
[ "$status" -eq 0 ] || fail "the game ended with status $status"
echo "install test: installed, started, shown and closed from $prefix"
