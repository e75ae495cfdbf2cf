#!/usr/bin/env bash
# Without a display and without the headless backend, vandrel stops at once:
# one line on stderr that a player can read, exit status 1, no frame, no file
# written. Both without any display named and with one that cannot be reached.
#   VandrelNoDisplay.sh <vandrel>
set -euo pipefail
vandrel=$(realpath "$1")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# Under the sanitizers, the list of suppressed third-party leaks would be more lines.
export LSAN_OPTIONS="${LSAN_OPTIONS:+$LSAN_OPTIONS:}print_suppressions=0"

expect_error() {
  local want=$1
  shift
  rm -rf "$work/run"
  mkdir "$work/run"
  local status=0
  (cd "$work/run" && env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER QUORVEL_BACKEND=windowed "$@" \
    timeout 20 "$vandrel" >"$work/out" 2>"$work/err") || status=$?
  [[ $status == 1 ]] || { echo "FAIL: exit status $status, not 1"; exit 1; }
  [[ $(cat "$work/err") == "$want" ]] || { echo "FAIL: stderr is not the line \"$want\":"; cat "$work/err"; exit 1; }
  [[ ! -s "$work/out" ]] || { echo "FAIL: something went to stdout"; exit 1; }
  [[ -z $(ls -A "$work/run") ]] || { echo "FAIL: files were written"; exit 1; }
  echo "no display: $(cat "$work/err")"
}

expect_error "vandrel: cannot open a window: there is no display (start it from a graphical desktop)"
expect_error 'vandrel: cannot open a window: the display ":987" cannot be opened' DISPLAY=:987
