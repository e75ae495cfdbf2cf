#!/usr/bin/env bash
# tools/install-deps.sh while another package manager run holds apt's lock:
# it says that it waits, waits, and installs once the lock is let go; held
# too long, it says what to do and fails without calling apt-get. apt-get,
# dpkg-query, id and fc-cache are fakes on the PATH (nothing is installed,
# and the fake apt-get records its calls); the lock is a real one, held with
# flock on a file of the test's own, which the script is pointed at.
#   InstallDepsLock.sh <source folder>
set -euo pipefail
script=$(realpath "$1")/tools/install-deps.sh
work=$(mktemp -d)
holder=
cleanup() {
  if [[ -n $holder ]]; then kill "$holder" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

mkdir "$work/bin"
cat >"$work/bin/dpkg-query" <<'FAKE'
#!/bin/sh
exit 1
FAKE
cat >"$work/bin/id" <<'FAKE'
#!/bin/sh
echo 0
FAKE
cat >"$work/bin/fc-cache" <<'FAKE'
#!/bin/sh
FAKE
# Fails with apt's own lock message while the file refusals holds a count above 0.
cat >"$work/bin/apt-get" <<FAKE
#!/bin/sh
echo "\$* released=\$([ -e $work/released ] && echo yes || echo no)" >>"$work/apt.log"
count=\$(cat "$work/refusals" 2>/dev/null || echo 0)
if [ "\$count" -gt 0 ]; then
  echo \$((count - 1)) >"$work/refusals"
  echo "E: Could not get lock /var/lib/dpkg/lock-frontend. It is held by process 1 (unattended-upgr)" >&2
  exit 100
fi
FAKE
chmod +x "$work/bin/"*
touch "$work/lock"

# Runs the script for the game's packages; its status.
install() {
  rm -f "$work/apt.log"
  local status=0
  (PATH="$work/bin:$PATH" QUORVEL_APT_LOCKS="$work/missing-lock $work/lock" QUORVEL_APT_LOCK_WAIT=$1 \
    timeout 60 bash "$script" game >"$work/out" 2>"$work/err") || status=$?
  echo "$status"
}

# Until the holder (one process: flock without a fork) shows in /proc/locks.
wait_until_held() {
  local i
  for ((i = 0; i < 200; i++)); do
    [[ -n $(awk -v pid="$holder" '$2 == "FLOCK" && $5 == pid' /proc/locks) ]] && return
    sleep 0.05
  done
  fail "the lock was not taken"
}

# Held until the script has said that it waits (20 s at most), then let go.
rm -f "$work/released"
flock -F "$work/lock" sh -c "i=0; until grep -q waiting '$work/err' 2>/dev/null || [ \$i -ge 200 ]; do sleep 0.1; i=\$((i + 1)); done; touch '$work/released'" &
holder=$!
wait_until_held
status=$(install 120)
wait "$holder" || true
[[ $status == 0 ]] || fail "with the lock let go, the script ended with status $status: $(cat "$work/err")"
grep -q "another package manager run, process $holder (sh), holds apt's lock; waiting for it to finish (up to 120 seconds)" "$work/err" ||
  fail "the script did not say that it waits: $(cat "$work/err")"
holder=
[[ $(grep -c waiting "$work/err") == 1 ]] || fail "the script said more than once that it waits"
[[ $(wc -l <"$work/apt.log") == 2 ]] || fail "apt-get was not called twice: $(cat "$work/apt.log")"
grep -q '^-o DPkg::Lock::Timeout=[0-9]* update -qq released=yes$' "$work/apt.log" ||
  fail "apt-get update ran before the lock was let go, or without a lock timeout: $(cat "$work/apt.log")"
grep -q '^-o DPkg::Lock::Timeout=[0-9]* install -y .* released=yes$' "$work/apt.log" ||
  fail "apt-get install ran before the lock was let go, or without a lock timeout: $(cat "$work/apt.log")"
echo "held lock: waited, then installed"

# Held for longer than the script waits.
flock -F "$work/lock" sleep 60 &
holder=$!
wait_until_held
status=$(install 2)
kill "$holder"
wait "$holder" || true
holder=
[[ $status == 1 ]] || fail "with the lock held too long, the script ended with status $status"
grep -q "still holds apt's lock after 2 seconds; let it finish .* and run this again" "$work/err" ||
  fail "the script did not say what to do: $(cat "$work/err")"
[[ ! -e $work/apt.log ]] || fail "apt-get was called while the lock was held: $(cat "$work/apt.log")"
echo "lock held too long: refused with what to do"

# The lock taken by another run just after the look: apt-get's lock failure
# is tried again, and in the end said as the held lock is.
echo 1 >"$work/refusals"
status=$(install 30)
[[ $status == 0 ]] || fail "after one lock failure of apt-get, the script ended with status $status: $(cat "$work/err")"
[[ $(grep -c ' update ' "$work/apt.log") == 2 ]] || fail "apt-get update was not tried again: $(cat "$work/apt.log")"
echo 1000 >"$work/refusals"
status=$(install 2)
[[ $status == 1 ]] || fail "with apt-get's lock failing throughout, the script ended with status $status"
grep -q "still holds apt's lock after 2 seconds; let it finish" "$work/err" ||
  fail "the script did not say what to do: $(cat "$work/err")"
echo "apt-get's own lock failures: tried again, then refused with what to do"
