#!/bin/sh
# Which layer may include which: each folder of the game includes only its
# own headers and those of the layers below it, the game reaches the
# platform only through platform/platform.h, and the platform layer knows
# nothing of the game (but for a backend's entry.cpp, the program's entry
# point, which starts the game). Of the <...> headers, the game's folders
# include only the C++ standard library's. The game's folders hold no
# system-dependent #if either: what differs between systems lives in the
# platform layer.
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

# The C++17 standard library's headers: the only ones of <...> the game's
# folders may include (a <SDL.h>, <windows.h> or <png.h> is a library the
# game would call beside the platform layer).
standard='algorithm|any|array|atomic|bitset|cassert|cctype|cerrno|cfenv|cfloat|charconv|chrono|cinttypes'
standard="$standard|climits|clocale|cmath|codecvt|complex|condition_variable|csetjmp|csignal|cstdarg|cstddef"
standard="$standard|cstdint|cstdio|cstdlib|cstring|ctime|cuchar|cwchar|cwctype|deque|exception|execution"
standard="$standard|filesystem|forward_list|fstream|functional|future|initializer_list|iomanip|ios|iosfwd"
standard="$standard|iostream|istream|iterator|limits|list|locale|map|memory|memory_resource|mutex|new"
standard="$standard|numeric|optional|ostream|queue|random|ratio|regex|scoped_allocator|set|shared_mutex"
standard="$standard|sstream|stack|stdexcept|streambuf|string|string_view|system_error|thread|tuple"
standard="$standard|type_traits|typeindex|typeinfo|unordered_map|unordered_set|utility|valarray|variant|vector"

# check_system FOLDER: every <...> include in FOLDER is a standard header.
check_system() {
    bad=$(grep -rnE '^[[:space:]]*#[[:space:]]*include[[:space:]]*<' "$1" --include='*.cpp' --include='*.h' |
          grep -vE "#[[:space:]]*include[[:space:]]*<($standard)>" || true)
    if [ -n "$bad" ]; then
        echo "$1/ includes a header that is not the standard library's (the platform layer is the way out):"
        echo "$bad"
        status=1
    fi
}

# Includes of any other form (a macro, say) are not checked: refused.
check_form() {
    bad=$(grep -rnE '^[[:space:]]*#[[:space:]]*include' "$1" --include='*.cpp' --include='*.h' |
          grep -vE '#[[:space:]]*include[[:space:]]*["<]' || true)
    if [ -n "$bad" ]; then
        echo "$1/ has an include this test cannot read:"
        echo "$bad"
        status=1
    fi
}

for folder in data sim ui app; do
    check_system "$folder"
    check_form "$folder"
done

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
