#!/usr/bin/env bash
# Without a display and without the headless backend, vandrel stops at once:
# one line on stderr that says why, exit status 1, no frame, no file written.
#   VandrelNoDisplay.sh <vandrel>
set -euo pipefail
vandrel=$(realpath "$1")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
status=0
(cd "$work" && env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER QUORVEL_BACKEND=windowed \
  timeout 20 "$vandrel" >"$work/out" 2>"$work/err") || status=$?
[[ $status == 1 ]] || { echo "FAIL: exit status $status, not 1"; exit 1; }
[[ $(wc -l <"$work/err") == 1 ]] || { echo "FAIL: stderr is not one line:"; cat "$work/err"; exit 1; }
grep -q 'no display' "$work/err" || { echo "FAIL: stderr does not say there is no display"; exit 1; }
[[ ! -s "$work/out" ]] || { echo "FAIL: something went to stdout"; exit 1; }
[[ -z $(ls "$work" | grep -v '^out$\|^err$') ]] || { echo "FAIL: files were written"; exit 1; }
echo "no display: $(cat "$work/err")"
