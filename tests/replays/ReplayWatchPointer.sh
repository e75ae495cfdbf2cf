#!/usr/bin/env bash
# A replay of the painting example watched in a window: the player's own
# mouse moves, clicks, wheel and typing over the window change nothing, and
# every picture matches to the end.
# Run inside xvfb-run (1024 x 768, no window manager).
#   ReplayWatchPointer.sh <mouse_paint>
set -euo pipefail
paint=$(realpath "$1")
work=$(mktemp -d)
pid=
trap '[[ -z $pid ]] || kill "$pid" 2>/dev/null || true; rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
# A stroke, then nothing for five seconds, recorded headless.
printf 'at 10 mouse 100 100\nat 20 mouse-button left down\nat 30 mouse 300 300\nat 40 mouse-button left up\nat 300 close\n' \
  >"$work/stroke.script"
(cd "$work" && QUORVEL_BACKEND=headless QUORVEL_HEADLESS_SCRIPT="$work/stroke.script" \
  QUORVEL_RECORD="$work/stroke.qrp" timeout 60 "$paint") || fail "the recording ended with status $?"
mkdir "$work/play"
(cd "$work/play" && QUORVEL_BACKEND=windowed QUORVEL_REPLAY="$work/stroke.qrp" exec timeout 60 "$paint" 2>"$work/said") &
pid=$!
window=$(timeout 10 xdotool search --sync --name '^QUORVEL MOUSE PAINT$' | head -1) || fail "no window of the painting: $(cat "$work/said")"
xdotool windowfocus --sync "$window"
# Strokes of every button and a turn of the wheel across the window, and a name typed.
xdotool mousemove --window "$window" 50 50 mousedown 1 mousemove --window "$window" 400 300 mouseup 1
xdotool mousemove --window "$window" 200 100 click 3 click 2 click 4 click 4
xdotool mousemove --window "$window" 300 50 mousedown 1 mousemove --window "$window" 60 400 mouseup 1
xdotool type --delay 20 "abc"
status=0
wait "$pid" || status=$?
pid=
said=$(cat "$work/said")
[[ $status == 0 && $said == *"played 300 frames, every picture matched (5 whole hashes)"* ]] ||
  fail "with the player's mouse and typing the playback ended with status $status: $said"
echo "watched: the player's mouse and typing ignored, $said"
