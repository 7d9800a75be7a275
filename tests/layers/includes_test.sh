#!/bin/sh
# Which layer may include which: each folder of the game includes only its
# own headers and those of the layers below it, the game reaches the
# platform only through platform/platform.h, and the platform layer knows
# nothing of the game (but for a backend's entry.cpp, the program's entry
# point, which calls runGame). The game's folders hold no system-dependent
# #if either: what differs between systems lives in the platform layer.
# Usage: includes_test.sh SOURCE_DIR
set -eu
cd "$1"
status=0

# check FOLDER ALLOWED-PATTERN: every quoted include in FOLDER matches it.
check() {
    folder=$1 allowed=$2
    bad=$(grep -rnE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' "$folder" --include='*.cpp' --include='*.h' |
          grep -vE "#[[:space:]]*include[[:space:]]*\"($allowed)\"" || true)
    if [ -n "$bad" ]; then
        echo "$folder/ includes outside its layers (allowed: $allowed):"
        echo "$bad"
        status=1
    fi
}

check data 'data/[^"]*|platform/platform\.h'
check sim  '(data|sim|ui)/[^"]*|platform/platform\.h'
check ui   '(data|sim|ui)/[^"]*|platform/platform\.h'
check app  '(data|sim|ui|app)/[^"]*|platform/platform\.h'

bad=$(grep -rnE '#[[:space:]]*include[[:space:]]*"(data|sim|ui|app)/' platform --include='*.cpp' --include='*.h' |
      grep -v '/entry\.cpp:' || true)
if [ -n "$bad" ]; then
    echo "platform/ includes the game:"
    echo "$bad"
    status=1
fi

bad=$(grep -rnE '^[[:space:]]*#[[:space:]]*(if|ifdef|ifndef|elif).*(_WIN32|_WIN64|WIN32|__linux__|__unix__|__APPLE__|__EMSCRIPTEN__|_MSC_VER|__MINGW)' \
      data sim ui app --include='*.cpp' --include='*.h' || true)
if [ -n "$bad" ]; then
    echo "system-dependent code in the game's folders (it belongs in platform/):"
    echo "$bad"
    status=1
fi
exit $status
