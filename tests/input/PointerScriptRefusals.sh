#!/usr/bin/env bash
# The headless script's mouse, wheel and text lines: each malformed one stops
# the program before it starts, with status 2 and the line and reason on
# stderr; the well-formed ones, escapes and all, are taken.
#   PointerScriptRefusals.sh <colour_fills>
set -euo pipefail
program=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

run() {
  printf '%b\n' "$1" >"$work/script"
  status=0
  QUORVEL_BACKEND=headless QUORVEL_HEADLESS_SCRIPT="$work/script" timeout 20 "$program" 2>"$work/err" || status=$?
}

# Each case: a script (\n between lines) | the line and reason expected.
mouse='mouse is a point, x then y, each from -32768 to 32767'
button='mouse-button is left, right or middle, then down or up'
wheel='wheel is a number of notches from -1000 to 1000, not 0'
text='text is characters in quotes, with \" for a quote and \\ for a backslash'
cases=(
  "at 1 mouse 10|line 1: $mouse"
  "at 1 mouse 10 20 30|line 1: $mouse"
  "at 1 mouse 40000 0|line 1: $mouse"
  "at 1 mouse x 0|line 1: $mouse"
  "at 1 mouse|line 1: action 'mouse' needs an argument"
  "at 1 mouse-button left|line 1: $button"
  "at 1 mouse-button side down|line 1: $button"
  "at 1 mouse-button right held|line 1: $button"
  "at 1 mouse-button left down up|line 1: $button"
  "at 1 wheel 0|line 1: $wheel"
  "at 1 wheel 1001|line 1: $wheel"
  "at 1 wheel up|line 1: $wheel"
  "at 1 text name|line 1: $text"
  'at 1 text "name|line 1: '"$text"
  'at 1 text ""|line 1: '"$text"
  'at 1 text "a" b|line 1: '"$text"
  'at 1 text "a\\n"|line 1: '"$text"
  'at 1 text "a\\"|line 1: '"$text"
)
for case in "${cases[@]}"; do
  run "${case%%|*}"
  [[ $status == 2 ]] || fail "'${case%%|*}': status $status, not 2"
  grep -qF "${case#*|}" "$work/err" || fail "'${case%%|*}': said $(cat "$work/err")"
done

# Every line well formed: the program runs to its close.
run 'at 1 mouse -5 700\nat 1 mouse-button middle down\nat 2 wheel -1000\nat 2 text "say \\"hi\\" \\\\ 名前"\nat 3 close'
[[ $status == 0 ]] || fail "a well-formed script ended with status $status: $(cat "$work/err")"
echo "pointer script lines: ${#cases[@]} bad lines refused with their reasons, good ones taken"
