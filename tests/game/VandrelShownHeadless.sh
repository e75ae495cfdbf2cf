#!/usr/bin/env bash
# What the host shows of vandrel's window on the machine's screen, headless:
# at scale 2 the title x2 at 1280 x 960; shown at 3840 x 2160 (full screen)
# x4 centred on black, or as large as fits (aspect) or over all of it
# (stretch); back at its own size as it was. Each picture is the golden title
# scaled so, pixel for pixel, while the window's own capture stays 640 x 480.
#   VandrelShownHeadless.sh <vandrel> <golden title.png>
set -euo pipefail
vandrel=$(realpath "$1")
golden=$(realpath "$2")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
# <picture> is the golden title resized by <geometry> and centred on black in <width>x<height>.
same() {
  convert -size "$3x$4" xc:black \( "$golden" -sample "$2" \) -gravity center -composite "$work/expected.png"
  [[ $(compare -metric AE "$1" "$work/expected.png" null: 2>&1) == 0 ]]
}
run() {
  local scaling=$1
  cat >"$work/script" <<SCRIPT
scale 2
scaling $scaling
at 2 capture $work/own.png
at 2 capture-shown $work/scaled.png
at 2 show 3840 2160
at 3 capture-shown $work/full.png
at 3 show own
at 4 capture-shown $work/back.png
at 5 close
SCRIPT
  (cd "$work" && QUORVEL_BACKEND=headless QUORVEL_HEADLESS_SCRIPT="$work/script" timeout 60 "$vandrel") ||
    fail "$scaling: exit status $?"
  [[ $(identify -format '%wx%h' "$work/own.png") == 640x480 ]] || fail "$scaling: the window's own capture is not 640 x 480"
  same "$work/own.png" 100% 640 480 || fail "$scaling: the title is not the golden one"
  same "$work/scaled.png" 200% 1280 960 || fail "$scaling: at scale 2 the window does not show the title x2"
  same "$work/back.png" 200% 1280 960 || fail "$scaling: back at its own size the window does not show the title x2"
}
run integer
same "$work/full.png" 400% 3840 2160 || fail "integer: full screen is not the title x4 centred"
run aspect
same "$work/full.png" 2880x2160! 3840 2160 || fail "aspect: full screen is not the title as tall as the screen"
run stretch
same "$work/full.png" 3840x2160! 3840 2160 || fail "stretch: full screen is not the title over all of it"
echo "headless: the title x2 at scale 2, full screen x4, aspect and stretched, and back"
