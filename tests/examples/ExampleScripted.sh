#!/usr/bin/env bash
# An example run headless from its script, from the folder it lives in, and
# what it showed and played checked line by line:
#   ExampleScripted.sh <program> <script> <checks> <golden folder> [program arguments...]
# The script and the checks name their files under @WORK@, a fresh folder.
# Checks, one a line ('#' starts a comment):
#   pixel <png> <x> <y> <colour>            one pixel of a capture, as ImageMagick names it
#   golden <png> <golden png>               the capture equals the golden picture exactly
#   samples <wav> <first> <count> <value>   16-bit samples first.. of a sound capture all equal value
#   repeats <wav> <first> <count> <wav> <from>   16-bit samples first.. of one capture equal samples from.. of another
set -euo pipefail
program=$(realpath "$1")
script=$2
checks=$3
golden=$4
shift 4
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

sed "s|@WORK@|$work|g" "$script" >"$work/script"
status=0
(cd "$(dirname "$program")" &&
  QUORVEL_BACKEND=headless QUORVEL_HEADLESS_SCRIPT="$work/script" timeout 20 "$program" "$@") || status=$?
[[ $status == 0 ]] || fail "$(basename "$program") ended with status $status"

count=0
while read -r kind file rest; do
  [[ -z $kind || $kind == \#* ]] && continue
  file=${file//@WORK@/$work}
  [[ -f $file ]] || fail "$file was not written"
  case $kind in
    pixel)
      read -r x y colour <<<"$rest"
      seen=$(convert "$file" -format "%[pixel:p{$x,$y}]" info:)
      [[ $seen == "$colour" ]] || fail "$(basename "$file") at $x,$y is $seen, not $colour"
      ;;
    golden)
      differing=$(compare -metric AE "$file" "$golden/$rest" null: 2>&1) ||
        { cp "$file" "${TMPDIR:-/tmp}/$(basename "$rest")"; fail "$(basename "$file") differs from $rest in $differing pixels (kept in ${TMPDIR:-/tmp})"; }
      ;;
    samples)
      read -r first n value <<<"$rest"
      # A capture is a 44-byte WAV header, then the samples.
      seen=$(od -An -v -t d2 -j $((44 + first * 2)) -N $((n * 2)) "$file" | tr -s ' ' '\n' | sed '/^$/d' | sort -u | tr '\n' ' ')
      [[ $seen == "$value " ]] || fail "$(basename "$file") samples $first..$((first + n - 1)) are {$seen}, not $value"
      ;;
    repeats)
      read -r first n other from <<<"$rest"
      other=${other//@WORK@/$work}
      cmp -s -n $((n * 2)) -i $((44 + first * 2)):$((44 + from * 2)) "$file" "$other" ||
        fail "$(basename "$file") samples $first..$((first + n - 1)) differ from $(basename "$other")'s from $from"
      ;;
    *) fail "unknown check '$kind'" ;;
  esac
  count=$((count + 1))
done < <(sed "s|#.*||" "$checks")
[[ $count -gt 0 ]] || fail "no checks in $checks"
echo "$(basename "$program"): $count checks of its scripted run hold"
