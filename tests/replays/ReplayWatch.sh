#!/usr/bin/env bash
# A replay watched in a window: the player's Z, which would start a match,
# changes nothing, and the playback matches every picture to its end; in a
# second playback Escape stops it, with status 0 and a line that says so.
# Run inside xvfb-run (1024 x 768, no window manager).
#   ReplayWatch.sh <vandrel>
set -euo pipefail
vandrel=$(realpath "$1")
work=$(mktemp -d)
pid=
trap '[[ -z $pid ]] || kill "$pid" 2>/dev/null || true; rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
# The title for 400 frames, recorded headless.
printf 'at 400 close\n' >"$work/title.script"
(cd "$work" && QUORVEL_BACKEND=headless QUORVEL_HEADLESS_SCRIPT="$work/title.script" QUORVEL_RECORD="$work/title.qrp" \
  timeout 60 "$vandrel") || fail "the recording ended with status $?"
# watch <key>: plays the replay in a window, the key pressed once it shows; the status in $status, stderr in $said.
watch() {
  rm -rf "$work/play"
  mkdir "$work/play"
  (cd "$work/play" && QUORVEL_BACKEND=windowed QUORVEL_REPLAY="$work/title.qrp" exec timeout 60 "$vandrel" 2>"$work/said") &
  pid=$!
  local window
  window=$(timeout 10 xdotool search --sync --name '^VANDREL$' | head -1) || fail "no window titled VANDREL"
  xdotool windowfocus --sync "$window"
  xdotool keydown "$1"
  sleep 0.1
  xdotool keyup "$1"
  status=0
  wait "$pid" || status=$?
  pid=
  said=$(cat "$work/said")
}
watch z
[[ $status == 0 && $said == *"played 400 frames, every picture matched"* ]] ||
  fail "with Z pressed the playback ended with status $status: $said"
watch Escape
[[ $status == 0 && $said =~ "stopped by Escape at frame "[0-9]+$ ]] || fail "Escape: status $status: $said"
echo "watched: Z ignored, every picture matched; Escape stopped it ($said)"
