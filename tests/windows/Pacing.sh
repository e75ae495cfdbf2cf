#!/usr/bin/env bash
# The frame limiter's pacing over 600 frames, measured and printed, not
# judged: the native windowed build first, then the Windows build under Wine,
# one after the other so that neither takes processor time from the other.
# Run inside xvfb-run.
#   Pacing.sh <wine root> <pacing_bench.exe> <native pacing_bench>
set -euo pipefail
here=$(dirname "$(readlink -f "$0")")
native=$("$3") || { echo "Pacing: the native benchmark failed" >&2; exit 1; }
wine=$("$here/WineRun.sh" "$1" "$2") || { echo "Pacing: the benchmark under Wine failed" >&2; exit 1; }
echo "native windowed: $native"
echo "under Wine:      $wine"
