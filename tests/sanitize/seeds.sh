#!/bin/sh
# Runs a sanitized fuzz target's seed runner on one set of the fuzz
# targets' seed files (fuzz/seeds.sh), made afresh in a folder of its own.
#   seeds.sh RUNNER seeds|seeds-image
set -eu
runner=$1
set_name=$2
root=$(cd "$(dirname "$0")/../.." && pwd)
work=$(mktemp -d "${TMPDIR:-/tmp}/quillmere-seeds.XXXXXX")
trap 'rm -rf "$work"' EXIT
"$root/fuzz/seeds.sh" "$work"
"$runner" "$work/$set_name"
