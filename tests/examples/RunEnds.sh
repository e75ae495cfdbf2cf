#!/usr/bin/env bash
# A headless run ends by itself where nothing would end it: 600 frames after
# the script's last line when the script has no close line (or there is no
# script), and 600 polls of the message queue after the last frame shown
# (no CTaskTail, or no focus), with status 3; and at once, with status 2,
# when a capture cannot be written. Each case's stderr is asserted whole.
#   RunEnds.sh <colour_fills> <sound_keys> <no_tail_task>
set -euo pipefail
fills=$(realpath "$1")
sounds=$(realpath "$2")
no_tail=$(realpath "$3")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

# Runs a program headless in its own folder, where its files are, with a
# script (none when it is empty; @WORK@ is the scratch folder), and checks
# its status and that its stderr is exactly the line expected.
#   expect <program> <script text, or empty> <status> <line>
expect() {
  local program=$1 text=$2 want=$3 line=$4 status=0
  if [[ -n $text ]]; then
    printf '%b\n' "${text//@WORK@/$work}" >"$work/script"
    (cd "$(dirname "$program")" &&
      QUORVEL_BACKEND=headless QUORVEL_HEADLESS_SCRIPT="$work/script" timeout 60 "$program") 2>"$work/err" || status=$?
  else
    env -u QUORVEL_HEADLESS_SCRIPT QUORVEL_BACKEND=headless timeout 60 "$program" 2>"$work/err" || status=$?
  fi
  [[ $status == "$want" ]] || fail "'$text': status $status, not $want; said $(cat "$work/err")"
  [[ $(cat "$work/err") == "$line" ]] || fail "'$text': said '$(cat "$work/err")', not '$line'"
}

expect "$fills" '' 3 \
  'quorvel host: the window was still open after 600 frames without a headless script (QUORVEL_HEADLESS_SCRIPT) to close it; the run ends with status 3'
expect "$fills" '# nothing but a comment\nclock 1000' 3 \
  "quorvel host: the window was still open after 600 frames, and the headless script $work/script has no close line; the run ends with status 3"
expect "$fills" 'at 5 key down 0x2C\nat 7 key up 0x2C' 3 \
  "quorvel host: the window was still open 600 frames after the last line of the headless script $work/script (frame 7), which has no close line; the run ends with status 3"
expect "$fills" 'at 2 capture @WORK@/missing/fills.png\nat 3 close' 2 \
  "quorvel host: could not write the capture $work/missing/fills.png; the run ends with status 2"
[[ ! -e $work/missing ]] || fail "a capture made its missing folder"
expect "$sounds" 'at 10 key down 0x39\nat 11 capture-sound @WORK@/missing/beep.wav 100\nat 12 close' 2 \
  "quorvel host: could not write the sound capture $work/missing/beep.wav; the run ends with status 2"
expect "$no_tail" '' 3 \
  'quorvel host: the window has the focus but has shown no new frame in 500 polls of the message queue (5 seconds in a window): is a CTaskTail listed, last, to show each frame?
quorvel host: no frame was shown in 600 polls of the message queue after frame 0 (a CTaskTail listed last shows each frame, and a window without the focus shows none); the run ends with status 3'
expect "$fills" 'at 5 focus off\nat 7 focus on\nat 8 close' 3 \
  'quorvel host: no frame was shown in 600 polls of the message queue after frame 5 (a CTaskTail listed last shows each frame, and a window without the focus shows none); the run ends with status 3'
# A script that closes the window ends the run as the program ends it, silently.
expect "$fills" 'at 3 close' 0 ''
echo "run ends: 5 runs left running ended with status 3, 2 unwritable captures with status 2"
