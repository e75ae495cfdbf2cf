#!/usr/bin/env bash
# vandrel runs windowed for real on an X server: the window is titled VANDREL,
# the title screen shows, X (held 100 ms) opens the ranking view, Z goes back,
# and closing the window ends the program without writing the ranking file.
# Run inside xvfb-run (1024 x 768, no window manager).
#   VandrelWindowed.sh <vandrel> <xclose>
set -euo pipefail
vandrel=$1
xclose=$2
work=$(mktemp -d)
trap 'kill "$pid" 2>/dev/null || true; rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
shot() { import -window "$window" "$work/shot.png"; }
# Pixels of the title's pale blue (200, 200, 255) in the window.
title_pixels() { shot; convert "$work/shot.png" -fill black +opaque 'rgb(200,200,255)' -format '%[fx:int(mean*w*h+0.5)]' info:; }
wait_for() {
  local want=$1
  for _ in $(seq 50); do
    local count
    count=$(title_pixels)
    if [[ $want == title && $count -gt 100 ]] || [[ $want == view && $count -eq 0 ]]; then return 0; fi
    sleep 0.1
  done
  fail "the $want screen never showed"
}
press() { xdotool keydown "$1"; sleep 0.1; xdotool keyup "$1"; }

# A table of the player's own, which nothing in this run may rewrite.
printf '\x10\x27\x00\x00\x0f\x27\x00\x00\x0e\x27\x00\x00\x0d\x27\x00\x00\x0c\x27\x00\x00' > "$work/ranking.dat"
printf '\x0b\x27\x00\x00\x0a\x27\x00\x00\x09\x27\x00\x00\x08\x27\x00\x00\x07\x27\x00\x00' >> "$work/ranking.dat"
cp "$work/ranking.dat" "$work/before.dat"

(cd "$work" && QUORVEL_BACKEND=windowed exec "$vandrel") &
pid=$!
window=$(timeout 10 xdotool search --sync --name '^VANDREL$' | head -1) || fail "no window titled VANDREL"
[[ $(xdotool getwindowname "$window") == VANDREL ]] || fail "the window is not titled VANDREL"
xdotool windowfocus --sync "$window"

wait_for title
press x
wait_for view
press z
wait_for title

"$xclose" "$window"
for _ in $(seq 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
kill -0 "$pid" 2>/dev/null && fail "vandrel did not end when its window closed"
wait "$pid" || fail "vandrel ended with status $?"
cmp -s "$work/ranking.dat" "$work/before.dat" || fail "ranking.dat was written"
[[ ! -e "$work/ranking.dat.tmp" ]] || fail "a temporary file was left"
echo "vandrel windowed: title, ranking view, title, clean close, nothing written"
