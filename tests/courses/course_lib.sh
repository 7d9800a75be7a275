# Shared by the course tests of both builds (tests/courses/check_course.sh,
# tests/windows/courses.sh): a course of tests/fixtures/courses made in a
# folder, and the game's lines about it checked.
# shellcheck shell=sh

# make_course FOLDER GAMEDATA FIXTURES CASE: FOLDER (new) becomes the course
# CASE: the shipped pictures, the tables of FIXTURES/base, then the files of
# FIXTURES/CASE (after removing the names listed in its file `remove`). CASE
# "shipped" is the shipped course itself.
make_course() {
    mkdir "$1" || return 1
    cp "$2"/*.png "$2"/*.PNG "$1"/ || return 1
    if [ "$4" = shipped ]; then
        cp "$2"/*.csv "$1"/
        return
    fi
    cp "$3"/base/* "$1"/ || return 1
    [ -d "$3/$4" ] || { echo "course $4: no fixture folder $3/$4" >&2; return 1; }
    if [ -f "$3/$4/remove" ]; then
        while IFS= read -r file; do rm -rf "${1:?}/$file"; done <"$3/$4/remove"
    fi
    for file in "$3/$4"/*; do
        case $(basename "$file") in remove|options|expected-*) continue ;; esac
        cp -R "$file" "$1"/ || return 1
    done
}

# expected_game_lines FIXTURES CASE: the lines the game writes for CASE, as
# its expected-check.txt gives them: every finding of the check but the
# summary (its last line) and the balance run's play-time findings, each
# after the game's prefix.
expected_game_lines() {
    [ "$2" != shipped ] && [ -f "$1/$2/expected-check.txt" ] || return 0
    sed '$d' "$1/$2/expected-check.txt" |
        grep -v -e '^spell\.csv: warning: the best strategy ' -e '^spell\.csv: warning: no strategy finishes ' |
        sed 's/^/quillmere: in COURSE: /'
}

# game_lines_as_expected FIXTURES CASE LINES: the game's lines (LINES, a
# file, with the course folder written COURSE) are those expected_game_lines
# gives (none for the shipped course). Says what differs on standard error.
game_lines_as_expected() {
    expected_game_lines "$1" "$2" | diff -u - "$3" >&2 || { echo "course $2: the game wrote other lines" >&2; return 1; }
}

# The tests that compare what the headless game draws of courses
# (tests/courses/*_pixels.sh, each run as SCRIPT GAME GAMEDATA FIXTURES X
# [RUNNER]): pixels_test NAME "$@" sets game, gamedata, fixtures and runner
# (none, or wine for the Windows build's game) from those arguments, and
# work, a new folder removed when the script ends; fail MESSAGE then ends
# the script, saying "NAME: MESSAGE" on standard error.
pixels_test() {
    pixels_test_name=$1
    game=$2
    # shellcheck disable=SC2034  # read by the tests themselves
    gamedata=$3 fixtures=$4
    runner=${6:-}
    work=$(mktemp -d "${TMPDIR:-/tmp}/quillmere-pixels.XXXXXX") || exit 1
    trap 'rm -rf "$work"' EXIT
    fail() { echo "$pixels_test_name: $*" >&2; exit 1; }
}

# pixels_frames DIR: the game draws the course in DIR for 300 frames of
# seed 7, one line a frame in DIR.frames (without CRs); its own lines go to
# DIR.err. Fails the test if the game fails or draws fewer frames.
pixels_frames() {
    # shellcheck disable=SC2086
    (cd "$1" && $runner "$game" 7 300) >"$1.out" 2>"$1.err" || fail "the game failed in $1 (status $?)"
    tr -d '\r' <"$1.out" >"$1.frames"
    [ "$(wc -l <"$1.frames")" -ge 300 ] || fail "fewer than 300 frames in $1"
}
