#!/usr/bin/env bash
# Another X client destroys vandrel's window (xdotool windowclose): vandrel
# ends as when its window is closed, with exit status 0 and nothing on stderr,
# without a window manager and under openbox. Run inside xvfb-run.
#   VandrelDestroyedOutside.sh <vandrel>
set -euo pipefail
vandrel=$(realpath "$1")
# shellcheck source=tests/support/XSession.sh
source "$(dirname "${BASH_SOURCE[0]}")/../support/XSession.sh"
work=$(mktemp -d)
pid=
openbox=
trap 'kill $pid $openbox 2>/dev/null || true; rm -rf "$work"' EXIT

destroyed_from_outside() {
  local how=$1
  (cd "$work" && QUORVEL_BACKEND=windowed exec "$vandrel" 2>"$work/err") &
  pid=$!
  local window
  window=$(timeout 10 xdotool search --sync --name '^VANDREL$' | head -1) || fail "$how: no window titled VANDREL"
  xdotool windowclose "$window"
  wait_until 200 ended "$pid" || fail "$how: vandrel still runs 20 s after its window was destroyed"
  local status=0
  wait "$pid" || status=$?
  [[ ! -s "$work/err" ]] || { cat "$work/err" >&2; fail "$how: vandrel printed on stderr"; }
  [[ $status == 0 ]] || fail "$how: exit status $status, not 0"
  [[ ! -e "$work/ranking.dat" ]] || fail "$how: ranking.dat was written"
  echo "$how: window destroyed from outside, exit status 0, nothing printed"
}

destroyed_from_outside "no window manager"
start_openbox
destroyed_from_outside "openbox"
