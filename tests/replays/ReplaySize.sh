#!/usr/bin/env bash
# A minute of painting with the mouse moved at every frame, recorded
# headless from a script: its replay stays under 64 KB a minute, plays back
# with every picture matched, and reads back to the same bytes from the older
# version; a keyboard match is no larger in the new version than in the old.
#   ReplaySize.sh <mouse_paint> <replay_tool> <whole-match.qrp>
set -euo pipefail
paint=$(realpath "$1")
tool=$(realpath "$2")
match=$(realpath "$3")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
size() { stat -c %s "$1"; }
# A button held and the pointer on a loop over the picture, a new point each frame.
awk 'BEGIN {
  print "at 5 mouse 160 120"; print "at 10 mouse-button left down"
  for (n = 11; n < 3600; ++n) printf "at %d mouse %d %d\n", n, 160 + int(100 * cos(n / 90)), 120 + int(80 * sin(n / 70))
  print "at 3590 mouse-button left up"; print "at 3601 close" }' >"$work/minute.script"
mkdir "$work/rec"
(cd "$work/rec" && QUORVEL_BACKEND=headless QUORVEL_HEADLESS_SCRIPT="$work/minute.script" \
  QUORVEL_RECORD="$work/minute.qrp" timeout 60 "$paint") || fail "the recording ended with status $?"
stats=$("$tool" stats "$work/minute.qrp")
[[ $stats == *"3601 frames"* ]] || fail "the recording is not of 3601 frames: $stats"
moves=$(grep -o 'pointer events: [0-9]*' <<<"$stats" | grep -o '[0-9]*$')
((moves >= 7000)) || fail "the recording holds $moves pointer answers, not a move in every frame"
bytes=$(size "$work/minute.qrp")
echo "a minute of mouse painting: $bytes bytes"
((bytes < 65536)) || fail "a minute of mouse painting takes $bytes bytes, 64 KB or more"
[[ $(od -An -tu1 -j4 -N1 "$work/minute.qrp" | tr -d ' ') == 3 ]] || fail "the recording is not of version 3"

mkdir "$work/play"
said=$(cd "$work/play" && env QUORVEL_BACKEND=headless QUORVEL_HEADLESS_SCRIPT= QUORVEL_RECORD= \
  QUORVEL_REPLAY="$work/minute.qrp" timeout 60 "$paint" 2>&1 >/dev/null) || fail "the playback ended with status $?: $said"
[[ $said == *"played 3601 frames, every picture matched (60 whole hashes)"* ]] || fail "the playback said: $said"

# Version 2 holds the same inputs in more bytes; written back, they are the same file.
"$tool" recode "$work/minute.qrp" "$work/minute-2.qrp" 2 || fail "no version 2 of the minute"
"$tool" recode "$work/minute-2.qrp" "$work/minute-3.qrp" 3 || fail "no version 3 of the minute again"
cmp -s "$work/minute.qrp" "$work/minute-3.qrp" || fail "the minute read from version 2 writes other bytes"
echo "the same minute in version 2: $(size "$work/minute-2.qrp") bytes"

"$tool" recode "$match" "$work/match-2.qrp" 2 || fail "no version 2 of the match"
"$tool" recode "$match" "$work/match-3.qrp" 3 || fail "no version 3 of the match"
(($(size "$work/match-3.qrp") <= $(size "$work/match-2.qrp"))) ||
  fail "the match takes $(size "$work/match-3.qrp") bytes in version 3, $(size "$work/match-2.qrp") in version 2"
echo "the match: $(size "$work/match-2.qrp") bytes in version 2, $(size "$work/match-3.qrp") in version 3"
