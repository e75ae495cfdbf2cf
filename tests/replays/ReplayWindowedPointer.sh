#!/usr/bin/env bash
# The mouse and typed text of a real window recorded and played headless:
# strokes painted with xdotool's mouse in the painting example, and a name
# typed with its keyboard in the name entry, each recorded from its window,
# play back with every picture matched and the last frame the window's.
# Run inside xvfb-run (1024 x 768, no window manager).
#   ReplayWindowedPointer.sh <mouse_paint> <name_entry> <xclose> <replay_tool>
set -euo pipefail
paint=$(realpath "$1")
entry=$(realpath "$2")
xclose=$(realpath "$3")
tool=$(realpath "$4")
work=$(mktemp -d)
pid=
trap '[[ -z $pid ]] || kill "$pid" 2>/dev/null || true; rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
# session <name> <program> <title> <xdotool commands...>: records the program's window
# while xdotool acts on it, closes it, and plays the recording headless.
session() {
  local name=$1 program=$2 title=$3
  shift 3
  mkdir -p "$work/$name/window" "$work/$name/headless"
  (cd "$work/$name/window" && QUORVEL_BACKEND=windowed QUORVEL_RECORD="$work/$name.qrp" exec timeout 60 "$program") &
  pid=$!
  window=$(timeout 10 xdotool search --sync --name "^$title\$" | head -1) || fail "no window titled $title"
  xdotool windowfocus --sync "$window"
  "$@"
  # What was done shows within a few frames; the picture then stays as it is.
  sleep 0.5
  import -window "$window" "$work/$name/window-last.png"
  "$xclose" "$window"
  local status=0
  wait "$pid" || status=$?
  pid=
  [[ $status == 0 ]] || fail "$name: the recorded window ended with status $status"
  status=0
  said=$(cd "$work/$name/headless" && QUORVEL_BACKEND=headless QUORVEL_REPLAY="$work/$name.qrp" \
    QUORVEL_REPLAY_CAPTURE=last timeout 60 "$program" 2>&1) || status=$?
  [[ $status == 0 && $said == *"every picture matched"* ]] || fail "$name: the replay played with status $status: $said"
  [[ $(compare -metric AE "$work/$name/window-last.png" "$work/$name/headless/last.png" null: 2>&1) == 0 ]] ||
    fail "$name: the replay's last frame is not the window's last"
  "$tool" stats "$work/$name.qrp" | grep -q "pointer events: [1-9]" || fail "$name: the recording holds no pointer events"
  echo "$name: $(head -1 <<<"$said")"
}
strokes() {
  xdotool mousemove --window "$window" 100 100 mousedown 1
  for x in 150 200 250 300; do xdotool mousemove --window "$window" "$x" 150; sleep 0.05; done
  xdotool mouseup 1 click 3 mousemove --window "$window" 400 300 click 1
}
typing() { xdotool type --delay 30 "Quorvel"; }
session paint "$paint" "QUORVEL MOUSE PAINT" strokes
session entry "$entry" "QUORVEL NAME ENTRY" typing
