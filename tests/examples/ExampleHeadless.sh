#!/usr/bin/env bash
# The example runs headless from a script: thirty frames, a capture, a close.
# The capture is the virtual screen stretched by two, and the run ends cleanly.
#   ExampleHeadless.sh <colour_fills>
set -euo pipefail
example=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
pixel() { convert "$1" -format "%[pixel:p{$2,$3}]" info:; }

cat >"$work/script" <<SCRIPT
at 30 capture $work/frame30.png
at 31 close
SCRIPT
QUORVEL_BACKEND=headless QUORVEL_HEADLESS_SCRIPT="$work/script" timeout 20 "$example" || fail "exit status $?"
[[ -f $work/frame30.png ]] || fail "no capture was written"
[[ $(identify -format '%wx%h' "$work/frame30.png") == 640x480 ]] || fail "capture is not 640x480"
[[ $(convert "$work/frame30.png" -unique-colors -format '%w' info:) == 4 ]] || fail "not four colours"
# After 29 frames the red bar's left edge is at virtual x 58 - 53 = 5 (window 10).
[[ $(pixel "$work/frame30.png" 9 100) == "srgb(24,24,48)" ]] || fail "column 9 is not background"
[[ $(pixel "$work/frame30.png" 10 100) == "srgb(230,60,60)" ]] || fail "column 10 is not the red bar"
[[ $(pixel "$work/frame30.png" 10 59) == "srgb(24,24,48)" ]] || fail "row 59 is not background"
[[ $(pixel "$work/frame30.png" 10 60) == "srgb(230,60,60)" ]] || fail "row 60 is not the red bar"
echo "headless example: thirty frames, the stretched capture, a clean end"
