#!/usr/bin/env bash
# A crash after a lookup that found nothing: the program dies of SIGSEGV as
# it would have (status 139), and its report on stderr begins with the
# signal and the failed lookup, then names the calls that led there and,
# built with -g, their source lines.
#   CrashReport.sh <crash_after_missed_lookup>
set -euo pipefail
program=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

status=0
QUORVEL_BACKEND=headless timeout 60 "$program" 2>"$work/err" || status=$?
[[ $status == 139 ]] || fail "status $status, not 139; said $(cat "$work/err")"
expected='quorvel: the program crashed: SIGSEGV (an access to memory the program does not have, such as through a null pointer)
quorvel: the last failed calls, latest last:
  FindObject: no object named "Input"
quorvel: the calls that led here, innermost first:'
[[ $(head -n 4 "$work/err") == "$expected" ]] || fail "the report began: $(head -n 4 "$work/err")"
grep -q 'ReadFirstByteOfInput' "$work/err" || fail "the program's function is not named: $(cat "$work/err")"
grep -q 'libquorvelHost' "$work/err" || fail "the host's frames are not named: $(cat "$work/err")"
grep -q '(main+' "$work/err" || fail "main is not named: $(cat "$work/err")"
# The program is built with -g, so its calls have their source lines.
grep -qE '^  ReadFirstByteOfInput\(\) at .*/CrashAfterMissedLookup\.cpp:[0-9]+$' "$work/err" ||
    fail "the program's source line is not given: $(cat "$work/err")"
echo "crash report: the signal, the missed lookup and $(($(wc -l <"$work/err") - 4)) calls"
