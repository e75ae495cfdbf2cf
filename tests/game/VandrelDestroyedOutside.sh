#!/usr/bin/env bash
# Another X client destroys vandrel's window (xdotool windowclose): vandrel
# ends as when its window is closed, with exit status 0 and nothing on stderr.
# Run inside xvfb-run (no window manager).
#   VandrelDestroyedOutside.sh <vandrel>
set -euo pipefail
vandrel=$(realpath "$1")
work=$(mktemp -d)
trap 'kill "$pid" 2>/dev/null || true; rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

(cd "$work" && QUORVEL_BACKEND=windowed exec "$vandrel" 2>"$work/err") &
pid=$!
window=$(timeout 10 xdotool search --sync --name '^VANDREL$' | head -1) || fail "no window titled VANDREL"
xdotool windowclose "$window"

status=0
timeout 20 tail --pid="$pid" -f /dev/null || fail "vandrel still runs 20 s after its window was destroyed"
wait "$pid" || status=$?
[[ ! -s "$work/err" ]] || { cat "$work/err" >&2; fail "vandrel printed on stderr"; }
[[ $status == 0 ]] || fail "exit status $status, not 0"
[[ ! -e "$work/ranking.dat" ]] || fail "ranking.dat was written"
echo "window destroyed from outside: exit status 0, nothing printed"
