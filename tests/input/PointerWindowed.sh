#!/usr/bin/env bash
# Real mouse moves, clicks, wheel turns and typing reach a program as the
# headless script's lines do: each example is run headless from a script,
# then windowed on an X server where xdotool does the same, and the two
# pictures are the same. Run inside xvfb-run (1024 x 768, no window manager);
# "scaled" runs the mouse paint alone, shown at twice its size, which needs a
# screen of 2048 x 1536.
#   PointerWindowed.sh <mouse_paint> <name_entry> <xclose> <scripts folder> [scaled]
set -euo pipefail
mouse_paint=$(realpath "$1")
name_entry=$(realpath "$2")
xclose=$(realpath "$3")
scripts=$(realpath "$4")
mode=${5:-}
scale=1
[[ $mode == scaled ]] && scale=2
work=$(mktemp -d)
pid=""
trap '[[ -n $pid ]] && kill "$pid" 2>/dev/null; rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

headless() {
  local program=$1 script=$2
  sed "s|@WORK@|$work|g" "$script" >"$work/script"
  (cd "$(dirname "$program")" &&
    QUORVEL_BACKEND=headless QUORVEL_HEADLESS_SCRIPT="$work/script" timeout 20 "$program") ||
    fail "$(basename "$program") ended headless with status $?"
  [[ -f $work/headless.png ]] || fail "$(basename "$program") wrote no headless capture"
}

start() {
  local program=$1 title=$2
  (cd "$(dirname "$program")" && QUORVEL_BACKEND=windowed QUORVEL_SCALE=$scale exec "$program") &
  pid=$!
  window=$(timeout 10 xdotool search --sync --name "^$title\$" | head -1) || fail "no window titled $title"
  xdotool windowfocus --sync "$window"
  sleep 0.5
}

# Waits, up to ten seconds, until the window shows what the headless run
# showed; says how many pixels differ if it never does.
expect_headless_picture() {
  local differing=""
  for _ in $(seq 40); do
    import -window "$window" "$work/windowed.png"
    differing=$(compare -metric AE "$work/windowed.png" "$work/headless.png" null: 2>&1 || true)
    [[ $differing == 0 ]] && return 0
    sleep 0.25
  done
  cp "$work/windowed.png" "${TMPDIR:-/tmp}/pointer-windowed-$1.png"
  fail "$1: the window differs from the headless run in $differing pixels (kept in ${TMPDIR:-/tmp})"
}

stop() {
  "$xclose" "$window"
  for _ in $(seq 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
  kill -0 "$pid" 2>/dev/null && fail "$1 did not end when asked to close"
  wait "$pid" || fail "$1 ended with status $?"
  pid=""
}

# A button held across frames: xdotool's own click lets go after a few milliseconds.
pause() { sleep 0.2; }

# The points are the window's as it is shown, twice the client's when scaled.
paint() {
  local s=$scale
  xdotool mousemove --window "$window" $((200 * s)) $((200 * s)); pause
  xdotool mousedown 1; pause
  xdotool mousemove --window "$window" $((400 * s)) $((200 * s)); pause
  xdotool mouseup 1; pause
  xdotool click 3; pause
  xdotool click 4; pause
  xdotool click 4; pause
  xdotool mousemove --window "$window" $((320 * s)) $((360 * s)); pause
  xdotool click 1; pause
}

if [[ $mode == scaled ]]; then
  headless "$mouse_paint" "$scripts/mouse_paint_scaled.script"
  start "$mouse_paint" "QUORVEL MOUSE PAINT"
  size=$(xwininfo -id "$window" | awk '/Width:/{w=$2} /Height:/{h=$2} END{print w "x" h}')
  [[ $size == 1280x960 ]] || fail "the window is shown at $size, not twice its 640 x 480"
  paint
  expect_headless_picture mouse_paint_scaled
  stop mouse_paint
  echo "windowed mouse in a window shown twice as large: the picture as the headless script made it"
  exit 0
fi

headless "$mouse_paint" "$scripts/mouse_paint_moved.script"
start "$mouse_paint" "QUORVEL MOUSE PAINT"
paint
expect_headless_picture mouse_paint
stop mouse_paint

rm -f "$work/headless.png"
headless "$name_entry" "$scripts/name_entry_typed.script"
start "$name_entry" "QUORVEL NAME ENTRY"
xdotool type --delay 150 "山田"; pause
xdotool keydown BackSpace; sleep 0.1; xdotool keyup BackSpace; pause
xdotool type --delay 150 " Zoë"; pause
xdotool keydown Return; sleep 0.1; xdotool keyup Return; pause
expect_headless_picture name_entry
stop name_entry
echo "windowed mouse and typing: both pictures as the headless scripts made them"
