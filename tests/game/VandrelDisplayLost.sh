#!/usr/bin/env bash
# The X server that shows vandrel's window goes away: vandrel ends at once
# with one line on stderr and exit status 1, instead of waiting forever on
# the dead connection.
#   VandrelDisplayLost.sh <vandrel>
set -euo pipefail
vandrel=$(realpath "$1")
work=$(mktemp -d)
trap 'kill "$server" "$pid" 2>/dev/null || true; rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
export LSAN_OPTIONS="${LSAN_OPTIONS:+$LSAN_OPTIONS:}print_suppressions=0"

# A display of its own, from the first free number, so that no other test's goes.
for number in $(seq 40 99); do
  [[ -e /tmp/.X11-unix/X$number || -e /tmp/.X$number-lock ]] || break
done
Xvfb ":$number" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
server=$!
export DISPLAY=":$number"
for _ in $(seq 100); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done

(cd "$work" && QUORVEL_BACKEND=windowed exec "$vandrel" 2>"$work/err") &
pid=$!
timeout 10 xdotool search --sync --name '^VANDREL$' >/dev/null || fail "no window titled VANDREL"
kill "$server"
wait "$server" 2>/dev/null || true

status=0
timeout 20 tail --pid="$pid" -f /dev/null || fail "vandrel still runs 20 s after its display went away"
wait "$pid" || status=$?
[[ $status == 1 ]] || fail "exit status $status, not 1"
grep -qx "vandrel: the display was lost; the program ends" "$work/err" || { cat "$work/err"; fail "no line on stderr"; }
echo "display lost: $(head -1 "$work/err"), exit status $status"
