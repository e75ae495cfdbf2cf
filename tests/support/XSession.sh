# shellcheck shell=bash
# Shell helpers of the tests that drive windows on an X server under openbox;
# sourced. The caller's cleanup ends $openbox.

fail() { echo "FAIL: $*" >&2; exit 1; }

# Waits up to <tenths> tenths of a second for a command to succeed.
wait_until() {
  local tenths=$1
  shift
  for ((i = 0; i < tenths; ++i)); do
    "$@" && return 0
    sleep 0.1
  done
  return 1
}

# Succeeds once the process is gone.
ended() { ! kill -0 "$1" 2>/dev/null; }

# Succeeds once a window manager manages the display.
wm_ready() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; }

# Starts openbox on the display and waits until it manages it. A server whose
# last client has just left starts over and refuses it: where clients came and
# went before, the server runs with -noreset.
start_openbox() {
  openbox --sm-disable >/dev/null 2>&1 &
  # shellcheck disable=SC2034  # the caller's cleanup ends it
  openbox=$!
  wait_until 100 wm_ready || fail "openbox did not start"
}
