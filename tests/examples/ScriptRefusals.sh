#!/usr/bin/env bash
# A headless script that cannot be understood stops the program before it
# starts, with status 2 and the line and reason on stderr; a sound capture
# of a program that opened no sound output writes nothing and says so.
#   ScriptRefusals.sh <colour_fills>
set -euo pipefail
program=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

# Each case: a script (\n between lines) | the line and reason expected.
cases=(
  'at 1 stick 0 0|line 1: stick needs a joystick line before it'
  'at 1 button 0 down|line 1: button needs a joystick line before it'
  'joystick|line 1: joystick needs a name'
  'joystick Pad\nat 1 stick 32768 0|line 2: stick is two axis values from -32768 to 32767'
  'joystick Pad\nat 1 stick 5|line 2: stick is two axis values from -32768 to 32767'
  'joystick Pad\nat 1 button 32 down|line 2: button is a button number from 0 to 31, then down or up'
  'joystick Pad\nat 1 button 3 held|line 2: button is a button number from 0 to 31, then down or up'
  'joystick Pad\nat 1 pov north|line 2: pov is centre, up, up-right, right, down-right, down, down-left, left or up-left'
  'at 1 pov up|line 1: pov needs a joystick line before it'
  'at 1 joystick-plug|line 1: action '"'"'joystick-plug'"'"' needs an argument'
  'at 3 joystick-unplug Pad|line 1: joystick-unplug names no joystick attached at frame 3'
  'joystick Pad\nat 2 joystick-unplug 1|line 2: joystick-unplug names no joystick attached at frame 2'
  'joystick A\nat 5 joystick-unplug A\nat 4 pad 0 stick 1 1\nat 6 pad 0 stick 1 1|line 4: pad 0 is not attached at frame 6 (0 attached)'
  'at 9 joystick-plug A\nat 8 pad 0 button 1 down|line 2: pad 0 is not attached at frame 8 (0 attached)'
  'joystick A\nat 1 pad 0 button 32 down|line 2: pad <index> button is a button number from 0 to 31, then down or up'
  'joystick A\nat 1 pad 0 axis 8 0|line 2: pad <index> axis is an axis from 0 to 7, then a value from -32768 to 32767'
  'joystick A\nat 1 pad 0 pov sideways|line 2: pad <index> pov is centre, up, up-right'
  'joystick A\nat 1 pad 0 wiggle|line 2: pad <index> is followed by stick, axis, button or pov'
  'joystick A\nat 1 pad x stick 0 0|line 2: pad is a joystick'"'"'s place in the list, 0 to 255'
  'at 1 capture-sound out.wav|line 1: capture-sound is a file, then a number of frames'
  'at 1 capture-sound out.wav 0|line 1: capture-sound is a file, then a number of frames'
  'scale 9|line 1: scale is a whole number from 1 to 8'
  'scale auto|line 1: scale is a whole number from 1 to 8'
  'scaling fill|line 1: scaling is integer, aspect or stretch'
  'at 1 show 640|line 1: show is a width and a height from 1 to 65535, or own'
  'at 1 show 0 480|line 1: show is a width and a height from 1 to 65535, or own'
  'at 1 show 640 480 2|line 1: show is a width and a height from 1 to 65535, or own'
  'at 1 capture-shown|line 1: action '"'"'capture-shown'"'"' needs an argument'
  'screen 1920|line 1: screen is a width and a height from 1 to 65535'
  'screen 0 1080|line 1: screen is a width and a height from 1 to 65535'
  'screen 1920 1080 2|line 1: screen is a width and a height from 1 to 65535'
  'remember me|line 1: remember takes nothing after it'
  'at 1 full-screen|line 1: action '"'"'full-screen'"'"' needs an argument'
  'at 1 full-screen yes|line 1: full-screen is on or off'
  'at 0 close|line 1: the frame is a number from 1 (the first frame) to 4294967295'
  'at 2 focus off\nat -1 close|line 2: the frame is a number from 1 (the first frame) to 4294967295'
  'at 4294967296 close|line 1: the frame is a number from 1 (the first frame) to 4294967295'
  'at 1x close|line 1: the frame is a number from 1 (the first frame) to 4294967295'
)
for case in "${cases[@]}"; do
  printf '%b\n' "${case%%|*}" >"$work/script"
  status=0
  QUORVEL_BACKEND=headless QUORVEL_HEADLESS_SCRIPT="$work/script" timeout 20 "$program" 2>"$work/err" || status=$?
  [[ $status == 2 ]] || fail "'${case%%|*}': status $status, not 2"
  grep -qF "${case#*|}" "$work/err" || fail "'${case%%|*}': said $(cat "$work/err")"
done

printf 'at 2 capture-sound %s/out.wav 100\nat 3 close\n' "$work" >"$work/script"
QUORVEL_BACKEND=headless QUORVEL_HEADLESS_SCRIPT="$work/script" timeout 20 "$program" 2>"$work/err" ||
  fail "a sound capture without sound output ended the program with status $?"
grep -qF "could not write the sound capture $work/out.wav: no sound output is open" "$work/err" ||
  fail "said $(cat "$work/err")"
[[ ! -e $work/out.wav ]] || fail "a capture was written without sound output"
echo "script refusals: ${#cases[@]} bad scripts refused with their reasons"
