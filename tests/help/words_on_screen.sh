#!/bin/bash
# The player's help comes in three copies, each written for where it is read:
# README.md (the repository's page), packaging/windows/README.txt (the zip,
# read in Notepad) and packaging/web/page/index.html (below the game's picture).
# Each is checked here the same way: its section "Words on the screen"
# explains every Japanese word the game draws, taken from the string
# literals of ui/ and sim/, so that a new word on the screen needs a new
# entry in every copy.
#   $1 = the source folder, then the copies (.md, .txt or .html)
set -u
SOURCES=$1
shift
export LC_ALL=C.UTF-8
status=0

words=$(grep -ohP '"[^"]*"' "$SOURCES"/ui/*.cpp "$SOURCES"/sim/*.cpp |
    grep -oP '[\p{Han}\p{Hiragana}\p{Katakana}ー]+' | sort -u)
if [ "$(echo "$words" | wc -l)" -lt 10 ]; then
    echo "FAIL: found only these words in the sources: $(echo $words)"
    exit 1
fi

# The copy as plain lines, each heading as "# Heading".
plain() {
    case $1 in
        *.md) sed -E 's/^#+ +/# /' "$1" ;;
        *.html) sed -E 's|<h[1-6][^>]*>(.*)</h[1-6]>|# \1|; s/<[^>]*>//g' "$1" ;;
        # A heading is a line underlined with - or =.
        *.txt) sed -e '1s/^\xef\xbb\xbf//' -e 's/\r$//' "$1" |
                   awk 'NR > 1 { if ($0 ~ /^(-+|=+)$/) { print "# " last; last = ""; next } print last }
                        { last = $0 } END { print last }' ;;
        *) echo "unknown kind of copy: $1" >&2; return 1 ;;
    esac
}

for copy in "$@"; do
    glossary=$(plain "$copy" | awk '/^# / { inside = ($0 == "# Words on the screen") ; next } inside')
    if [ -z "$glossary" ]; then
        echo "FAIL: $copy has no section \"Words on the screen\""
        status=1
        continue
    fi
    for word in $words; do
        if ! grep -qF "$word" <<<"$glossary"; then
            echo "FAIL: the glossary of $copy does not explain $word"
            status=1
        fi
    done
done
[ $status = 0 ] && echo "PASS: $# copies explain: $(echo $words)"
exit $status
