#!/bin/sh
# Labels the pictures that quillmere-capture takes (make screenshots):
#   annotate.sh DURING.png FINISHED.png OUT_DIR
# Each picture is scaled up by 2 (whole pixels) and gets numbered marks with
# a key on its right; the README's guide explains each number.
set -eu
during=$1
finished=$2
out=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# ImageMagick draw commands: mark X Y N puts a numbered disc at (X, Y) of the
# scaled picture; key Y TEXT a line of the key.
mark() {
    printf "fill '#D02828' stroke white stroke-width 2 circle %d,%d %d,%d\n" "$1" "$2" $(($1 + 12)) "$2"
    printf "stroke none fill white font-size 15 text %d,%d '%s'\n" $(($1 - 4 - 4 * (${#3} - 1))) $(($2 + 5)) "$3"
}
key() {
    printf "stroke none fill black font-size 15 text 815,%d '%s'\n" "$1" "$2"
}
label() {  # picture draw-file output
    convert "$1" -filter point -resize 200% -background white -extent 1240x600 \
        -font DejaVu-Sans -draw "$(cat "$2")" -strip -define png:exclude-chunk=date,time "$3"
}

{
    mark 690 40 1; mark 150 88 2; mark 680 88 3; mark 262 212 4; mark 60 398 5; mark 560 372 6
    mark 200 340 7; mark 420 470 8; mark 450 512 9; mark 420 550 10; mark 790 515 11
    key 40 "1  top line: attempt number, VS spell, lives,"
    key 60 "    dodging skill, pattern knowledge of this spell"
    key 95 "2  practice labels: stages and EX (click one)"
    key 120 "3  practice labels: risky spells of reached stages,"
    key 140 "    with pattern knowledge (PAT) and hit rate"
    key 175 "4  death message with the number of continues"
    key 210 "5  danger dots: a row per stage, redder = riskier"
    key 245 "6  coming attempts: upper bar green (red: a"
    key 265 "    highlighted spell), lower bar as red as the danger"
    key 300 "7  the walker: one attempt every 50 (or 5) frames"
    key 335 "8  current spell (attempt / attempts needed)"
    key 370 "9  its coefficients: dodging, pattern"
    key 405 "10 its difficulty and hit rate"
    key 440 "11 speed toggle: normal pace / fast pace"
} >"$work/during.mvg"
label "$during" "$work/during.mvg" "$out/screen-guide.png"

{
    mark 24 308 12
    key 300 "12 the run is over: total attempts,"
    key 320 "    continues, and congratulations"
} >"$work/finished.mvg"
label "$finished" "$work/finished.mvg" "$out/screen-finished.png"
