#!/usr/bin/env bash
# A whole match of vandrel played in a real window with QUORVEL_RECORD, by a
# player who reads the computer's hand from the screen and answers with the
# hand that loses to it, each key held 60 to 120 ms; the ranking shows, the
# window closes. The replay then played headless: every picture matches, the
# ranking.dat it writes is the windowed run's byte for byte, and its last
# frame is the window's last, pixel for pixel.
# Run inside xvfb-run (1024 x 768, no window manager).
#   ReplayWindowed.sh <vandrel> <xclose> <JANKEN.bmp>
set -euo pipefail
vandrel=$(realpath "$1")
xclose=$(realpath "$2")
hands=$(realpath "$3")
work=$(mktemp -d)
pid=
trap '[[ -z $pid ]] || kill "$pid" 2>/dev/null || true; rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
shot() { import -window "$window" "$work/shot.png"; }
# Pixels of the title's pale blue (200, 200, 255) and of the ranking's yellow highlight.
count() { convert "$work/shot.png" -fill black +opaque "$1" -format '%[fx:int(mean*w*h+0.5)]' info:; }
# The hands as the window shows them: 24 x 24 sprites at twice the size, lime
# see-through, the computer's centred on (100, 30) and the player's on
# (100, 60); their grey is in no text, which is white.
for i in 0 1 2; do
  convert "$hands" -crop "24x24+$((24 * i))+0" +repage -fill black -opaque lime -scale 200% "$work/hand$i.png"
done
lit() {
  [[ $(convert "$work/shot.png" -crop "48x48+$2+$3" +repage -fill black -opaque white -threshold 1% \
    -format '%[fx:int(mean*w*h+0.5)]' info:) -gt 50 ]]
}
cpu_hand() {
  local best=0 best_diff=999999
  convert "$work/shot.png" -crop 48x48+176+36 +repage -fill black -opaque white "$work/seen.png"
  for i in 0 1 2; do
    local diff
    diff=$(compare -metric AE -fuzz 10% "$work/hand$i.png" "$work/seen.png" null: 2>&1 || true)
    diff=${diff%% *}
    if ((${diff%.*} < best_diff)); then best=$i best_diff=${diff%.*}; fi
  done
  echo "$best"
}
hold() { xdotool keydown "$1"; sleep "0.$(printf '%03d' $((60 + RANDOM % 61)))"; xdotool keyup "$1"; }
# wait_for <tenths of a second> <what> <test...>
wait_for() {
  local tenths=$1 what=$2
  shift 2
  for ((i = 0; i < tenths; ++i)); do
    shot
    "$@" && return 0
    sleep 0.05
  done
  fail "$what never showed"
}
title() { (($(count 'rgb(200,200,255)') > 100)); }
answering() { lit cpu 176 36 && ! lit player 176 96; }
both_hands() { lit player 176 96; }
no_hands() { ! lit cpu 176 36; }
ranking() { (($(count 'rgb(255,255,0)') > 100)); }

mkdir -p "$work/window" "$work/headless"
(cd "$work/window" && QUORVEL_BACKEND=windowed QUORVEL_RECORD="$work/match.qrp" exec "$vandrel") &
pid=$!
window=$(timeout 10 xdotool search --sync --name '^VANDREL$' | head -1) || fail "no window titled VANDREL"
xdotool windowfocus --sync "$window"
wait_for 100 "the title" title
hold z
for bout in $(seq 10); do
  wait_for 100 "bout $bout's hand" answering
  cpu=$(cpu_hand)
  keys=(z x c)
  hold "${keys[$(((cpu + 1) % 3))]}"
  wait_for 100 "bout $bout's answer" both_hands
  wait_for 100 "bout $bout's result" no_hands
done
wait_for 200 "the ranking" ranking
# The last frame shown: the ranking stays as it is until the window closes.
shot
cp "$work/shot.png" "$work/window-last.png"
"$xclose" "$window"
for _ in $(seq 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
kill -0 "$pid" 2>/dev/null && fail "vandrel did not end when its window closed"
status=0
wait "$pid" || status=$?
pid=
[[ $status == 0 ]] || fail "vandrel ended with status $status"
[[ -s $work/window/ranking.dat ]] || fail "the match wrote no ranking.dat"

status=0
said=$(cd "$work/headless" && QUORVEL_BACKEND=headless QUORVEL_REPLAY="$work/match.qrp" QUORVEL_REPLAY_CAPTURE=last \
  timeout 120 "$vandrel" 2>&1) || status=$?
echo "$said"
[[ $status == 0 && $said == *"every picture matched"* ]] || fail "the replay played with status $status"
cmp -s "$work/window/ranking.dat" "$work/headless/ranking.dat" || fail "the replay's ranking.dat is not the window's"
[[ $(identify -format '%wx%h' "$work/window-last.png") == 640x480 ]] || fail "the window's picture is not 640 x 480"
[[ $(compare -metric AE "$work/window-last.png" "$work/headless/last.png" null: 2>&1) == 0 ]] ||
  fail "the replay's last frame is not the window's last"
frames=$(sed -n 's/.*played \([0-9]*\) frames.*/\1/p' <<<"$said")
bytes=$(stat -c %s "$work/match.qrp")
echo "replay of a windowed match: $frames frames in $bytes bytes ($((bytes * 3600 / frames)) bytes a minute at 60 frames a second), every picture matched, ranking.dat and the last frame the window's"
