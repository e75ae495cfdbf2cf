#!/usr/bin/env bash
# The example runs windowed for real on an X server: its window appears with a
# 640 x 480 client area centred in the work area, shows the virtual screen
# stretched by two, stops its frames while another window has the focus, and
# ends when asked to close. Run inside xvfb-run (1024 x 768, no window manager).
#   ExampleWindowed.sh <colour_fills> <xclose>
set -euo pipefail
example=$1
xclose=$2
work=$(mktemp -d)
trap 'kill "$pid" 2>/dev/null || true; rm -rf "$work"' EXIT

fail() { echo "FAIL: $*" >&2; exit 1; }
shot() { import -window root "$1"; }
pixel() { convert "$1" -format "%[pixel:p{$2,$3}]" info:; }
# Waits, up to five seconds, until two screenshots a fifth of a second apart
# are equal (want=same) or differ (want=moving).
wait_frames() {
  local want=$1
  for _ in $(seq 25); do
    shot "$work/a.png"; sleep 0.2; shot "$work/b.png"
    local differing
    differing=$(compare -metric AE "$work/a.png" "$work/b.png" null: 2>&1 || true)
    if [[ $want == same && $differing == 0 ]] || [[ $want == moving && $differing != 0 ]]; then
      return 0
    fi
  done
  fail "frames never became $want"
}

QUORVEL_BACKEND=windowed "$example" &
pid=$!
window=$(timeout 10 xdotool search --sync --name '^QUORVEL COLOUR FILLS$' | head -1) || fail "no window appeared"

# Without a window manager the work area is the whole 1024 x 768 screen; the
# host's frame (3 pixels, 23 more for the caption) puts the client at 192,155.
geometry=$(xwininfo -id "$window")
x=$(awk '/Absolute upper-left X/{print $4}' <<<"$geometry")
y=$(awk '/Absolute upper-left Y/{print $4}' <<<"$geometry")
width=$(awk '/Width:/{print $2}' <<<"$geometry")
height=$(awk '/Height:/{print $2}' <<<"$geometry")
[[ "$width x $height" == "640 x 480" ]] || fail "client area is $width x $height"
[[ "$x,$y" == "192,155" ]] || fail "client area at $x,$y, not centred at 192,155"

wait_frames moving
shot "$work/frame.png"
convert "$work/frame.png" -crop "640x480+$x+$y" +repage "$work/client.png"
[[ $(pixel "$work/client.png" 2 2) == "srgb(24,24,48)" ]] || fail "background is $(pixel "$work/client.png" 2 2)"
# The red bar spans virtual rows 30 to 77: window rows 60 to 155, each virtual
# row twice. Find a column it covers on row 100 and check both its edges.
column=""
for probe in $(seq 1 8 639); do
  if [[ $(pixel "$work/client.png" "$probe" 100) == "srgb(230,60,60)" ]]; then column=$probe; break; fi
done
[[ -n $column ]] || fail "no red bar on row 100"
[[ $(pixel "$work/client.png" "$column" 59) == "srgb(24,24,48)" ]] || fail "row 59 is not background"
[[ $(pixel "$work/client.png" "$column" 60) == "srgb(230,60,60)" ]] || fail "row 60 is not the bar"
[[ $(pixel "$work/client.png" "$column" 155) == "srgb(230,60,60)" ]] || fail "row 155 is not the bar"
[[ $(pixel "$work/client.png" "$column" 156) == "srgb(24,24,48)" ]] || fail "row 156 is not background"
colours=$(convert "$work/client.png" -unique-colors -format '%w' info:)
[[ $colours == 4 ]] || fail "$colours colours in the client area: a stretched frame has 4"

# The focus leaves for the root window: frames stop; it comes back: they go on.
root=$(xwininfo -root | awk '/Window id/{print $4}')
xdotool windowfocus --sync "$root"
wait_frames same
xdotool windowfocus --sync "$window"
wait_frames moving

"$xclose" "$window"
for _ in $(seq 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
kill -0 "$pid" 2>/dev/null && fail "the example did not end when asked to close"
wait "$pid" || fail "the example ended with status $?"
echo "windowed example: window, stretched frame, focus and close all as expected"
