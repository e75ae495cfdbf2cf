#!/usr/bin/env bash
# The mouse in a replay: the painting example recorded headless from a
# script of a move and a click, played back with every picture matched;
# with the click moved a frame later the playback is out of step at the
# frame the click painted in, in one line, status 3.
#   ReplayPointer.sh <mouse_paint> <replay_tool>
set -euo pipefail
paint=$(realpath "$1")
tool=$(realpath "$2")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
# play <replay>: plays headless in a fresh folder; the status in $status, stderr in $said.
play() {
  rm -rf "$work/play"
  mkdir "$work/play"
  status=0
  said=$(cd "$work/play" && env QUORVEL_BACKEND=headless QUORVEL_HEADLESS_SCRIPT= QUORVEL_RECORD= \
    QUORVEL_REPLAY="$1" timeout 60 "$paint" 2>&1 >/dev/null) || status=$?
}
# The press reaches the program in frame 60, whose whole picture is kept.
printf 'at 57 mouse 200 200\nat 59 mouse-button left down\nat 61 mouse-button left up\nat 70 close\n' >"$work/click.script"
mkdir "$work/rec"
(cd "$work/rec" && QUORVEL_BACKEND=headless QUORVEL_HEADLESS_SCRIPT="$work/click.script" \
  QUORVEL_RECORD="$work/click.qrp" timeout 60 "$paint") || fail "the recording ended with status $?"
"$tool" stats "$work/click.qrp" | grep -q "pointer events: [1-9]" || fail "the recording holds no pointer events"

play "$work/click.qrp"
[[ $status == 0 && $said == *"played 70 frames, every picture matched (1 whole hashes)"* ]] ||
  fail "the replay played with status $status: $said"

moved_from=$("$tool" click "$work/click.qrp" "$work/moved.qrp" 50) || fail "no click to move"
[[ $moved_from == 60 ]] || fail "the click was found in frame $moved_from, not 60"
play "$work/moved.qrp"
[[ $status == 3 ]] || fail "the replay with the click moved ended with status $status: $said"
[[ $(wc -l <<<"$said") == 1 ]] || fail "the replay with the click moved said more than one line: $said"
[[ $said == *"is out of step at frame 60: picture hash "*"; last inputs: frame 58 mouse moved to 200,200" ]] ||
  fail "the replay with the click moved said: $said"
echo "a click moved from frame 60: $said"
