#!/usr/bin/env bash
# What recording a replay costs vandrel in a window at 60 frames a second.
# The game's CPU time over a stretch of its title, without and with
# QUORVEL_RECORD, round after round: on a machine that does other work the
# two differ by more than the recording costs, so the figure that counts is
# the recorder's own time a frame (replay_bench) times 60 over the game's
# CPU time a second without it. Then the replay's size a minute and how fast
# it plays back headless. The goal: at most 2 % more CPU.
# Run inside xvfb-run (1024 x 768).
#   ReplayCost.sh <vandrel> <xclose> <replay_bench> [seconds a run] [rounds]
set -euo pipefail
vandrel=$(realpath "$1")
xclose=$(realpath "$2")
bench=$(realpath "$3")
seconds=${4:-20}
rounds=${5:-3}
work=$(mktemp -d)
pid=
trap '[[ -z $pid ]] || kill "$pid" 2>/dev/null || true; rm -rf "$work"' EXIT
# The nanoseconds every thread of the process has run.
ran() { cat /proc/"$1"/task/*/schedstat 2>/dev/null | awk '{ n += $1 } END { printf "%d\n", n }'; }
# run [VAR=value...]: the CPU nanoseconds of vandrel over $seconds s of its title, after a second to settle.
run() {
  rm -rf "$work/run"
  mkdir "$work/run"
  (cd "$work/run" && exec env QUORVEL_BACKEND=windowed SDL_AUDIODRIVER=dummy "$@" "$vandrel") &
  pid=$!
  local window before after
  window=$(timeout 10 xdotool search --sync --name '^VANDREL$' | head -1)
  sleep 1
  before=$(ran "$pid")
  sleep "$seconds"
  after=$(ran "$pid")
  "$xclose" "$window"
  wait "$pid"
  pid=
  echo $((after - before))
}
costs=()
plains=()
for ((round = 1; round <= rounds; ++round)); do
  # Each goes first in every other round, so that what the machine does meanwhile falls on both alike.
  if ((round % 2)); then
    plain=$(run)
    recording=$(run QUORVEL_RECORD="$work/title.qrp")
  else
    recording=$(run QUORVEL_RECORD="$work/title.qrp")
    plain=$(run)
  fi
  cost=$(awk -v p="$plain" -v r="$recording" 'BEGIN { printf "%.2f", (r - p) * 100 / p }')
  costs+=("$cost")
  plains+=("$plain")
  printf 'round %d: %.1f ms of CPU in %d s plain, %.1f ms recording: %+.2f %%\n' "$round" \
    "$(awk -v n="$plain" 'BEGIN { print n / 1e6 }')" "$seconds" "$(awk -v n="$recording" 'BEGIN { print n / 1e6 }')" "$cost"
done
median=$(printf '%s\n' "${costs[@]}" | sort -g | awk '{ a[NR] = $1 } END { print a[int((NR + 1) / 2)] }')
median_plain=$(printf '%s\n' "${plains[@]}" | sort -g | awk '{ a[NR] = $1 } END { print a[int((NR + 1) / 2)] }')
echo "measured side by side: ${median} % more CPU recording (median of $rounds rounds)"
frame_ns=$("$bench" --benchmark_min_time=2 --benchmark_format=csv 2>/dev/null |
  awk -F, '/BM_RecordFrame/ { printf "%.0f", $4 }')
awk -v f="$frame_ns" -v p="$median_plain" -v s="$seconds" 'BEGIN {
  printf "the recorder takes %.1f us a frame: at 60 frames a second %.2f ms a second, %.2f %% more than the game takes alone, %.1f ms a second (the goal: at most 2 %%)\n",
    f / 1000, f * 60 / 1e6, f * 60 * 100 / (p / s), p / s / 1e6 }'

# The last recording: its size a minute, and its playback headless.
mkdir -p "$work/play"
start=$(date +%s%N)
said=$(cd "$work/play" && QUORVEL_BACKEND=headless QUORVEL_REPLAY="$work/title.qrp" "$vandrel" 2>&1)
end=$(date +%s%N)
frames=$(sed -n 's/.*played \([0-9]*\) frames.*/\1/p' <<<"$said")
bytes=$(stat -c %s "$work/title.qrp")
echo "the replay: $frames frames in $bytes bytes, $((bytes * 3600 / frames)) bytes a minute at 60 frames a second"
echo "played back headless at $((frames * 1000000000 / (end - start))) frames a second ($said)"
