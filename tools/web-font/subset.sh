#!/usr/bin/env bash
# The face cut down to the characters a program can draw, found in its text
# files, then held against the whole face: the build fails unless the subset
# draws every one of those characters pixel for pixel as the whole face does.
#   tools/web-font/subset.sh <whole face> <subset to write> <work folder> <text file>...
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
whole=$1
subset=$2
work=$3
shift 3
mkdir -p "$work"
python3 "$here/TextCharacters.py" "$work/characters.txt" "$@"
pyftsubset "$whole" --text-file="$work/characters.txt" --output-file="$subset.part" \
  --layout-features='*' --name-IDs='*' --name-legacy --name-languages='*' --notdef-glyph --notdef-outline \
  --recommended-glyphs --legacy-kern --no-prune-unicode-ranges
# The check is a program of the build machine, on its own FreeType.
read -ra freetype <<<"$(pkg-config --cflags --libs freetype2)"
cc -O1 -o "$work/font-check" "$here/FontCheck.c" "${freetype[@]}"
"$work/font-check" "$whole" "$subset.part" "$work/characters.txt"
mv "$subset.part" "$subset"
