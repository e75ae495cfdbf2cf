#!/usr/bin/env bash
# The player makes vandrel's picture larger on a 3840 x 2160 screen under
# openbox: Alt+Enter, F11 and the window manager's full-screen request show
# the title scaled by 4 and centred on black, pixel for pixel the golden
# title scaled so; maximized it is the largest whole multiple that fits;
# back from each the window is 640 x 480 at its place again. With Xft.dpi
# 192 the window opens at 1280 x 960 with the title scaled by 2, unless
# QUORVEL_SCALE=1 says otherwise. Run inside xvfb-run at 3840 x 2160.
# In full screen the ranking view (X) shows x4 as well, and Z goes back.
#   VandrelLarger.sh <vandrel> <xclose> <xstate> <golden folder>
set -euo pipefail
vandrel=$(realpath "$1")
xclose=$2
xstate=$3
goldens=$(realpath "$4")
golden=$goldens/title.png
# shellcheck source=tests/support/XSession.sh
source "$(dirname "${BASH_SOURCE[0]}")/../support/XSession.sh"
work=$(mktemp -d)
pid=
openbox=
trap 'kill $pid $openbox 2>/dev/null || true; rm -rf "$work"' EXIT

# The window's client area as WIDTHxHEIGHT+X+Y.
geometry() {
  xwininfo -id "$window" |
    awk '/Absolute upper-left X/{x=$4} /Absolute upper-left Y/{y=$4} /Width:/{w=$2} /Height:/{h=$2}
         END{print w "x" h "+" x "+" y}'
}
has_geometry() { [[ $(geometry) == "$1" ]]; }
has_size() {
  local place
  place=$(geometry)
  [[ ${place%%+*} == "$1" ]]
}
has_width() {
  local place
  place=$(geometry)
  [[ ${place%%x*} == "$1" ]]
}
# The golden title scaled by <factor> and centred on black in <width>x<height>.
expect() {
  convert -size "$2x$3" xc:black \( "$golden" -sample "$(($1 * 100))%" \) -gravity center -composite "$work/expected.png"
}
# Succeeds once the window's client area shows what expect made.
shows_expected() {
  local place
  place=$(geometry)
  import -window root -crop "${place%%+*}+${place#*+}" +repage "$work/shot.png" 2>/dev/null || return 1
  [[ $(compare -metric AE "$work/shot.png" "$work/expected.png" null: 2>&1) == 0 ]]
}
start() {
  (cd "$work" && exec "$@" "$vandrel" 2>"$work/err") &
  pid=$!
  window=$(timeout 10 xdotool search --sync --name '^VANDREL$' | head -1) || fail "no window titled VANDREL"
}
stop() {
  "$xclose" "$window"
  wait_until 100 ended "$pid" || fail "vandrel did not end when its window closed"
  wait "$pid" || fail "vandrel ended with status $?"
  [[ ! -s "$work/err" ]] || { cat "$work/err" >&2; fail "vandrel printed on stderr"; }
}

# Without a window manager, resized by another client: the picture scaled
# into the new size, x2, and x1 centred in a size short of x2.
start env QUORVEL_BACKEND=windowed
for size in 1280x960:2 1000x700:1; do
  xdotool windowsize "$window" "${size%%x*}" "$(cut -dx -f2 <<<"${size%:*}")"
  wait_until 100 has_size "${size%:*}" || fail "resized to ${size%:*}, the window is $(geometry)"
  width=${size%%x*}
  height=${size#*x}
  expect "${size#*:}" "$width" "${height%:*}"
  wait_until 100 shows_expected || fail "resized to ${size%:*}, the title is not x${size#*:} centred"
  echo "no window manager, resized to ${size%:*}: the title x${size#*:} centred"
done
stop

start_openbox
start env QUORVEL_BACKEND=windowed
wait_until 100 wm_ready
expect 1 640 480
wait_until 100 shows_expected || fail "the title did not show at 640 x 480"
home=$(geometry)
xdotool windowfocus --sync "$window"

full_and_back() {
  local how=$1
  shift
  "$@"
  wait_until 100 has_geometry 3840x2160+0+0 || fail "$how: the window is $(geometry), not full screen"
  expect 4 3840 2160
  wait_until 100 shows_expected || fail "$how: the title is not scaled by 4 and centred"
  echo "$how: the title x4 centred on 3840 x 2160"
}
full_and_back "Alt+Enter" xdotool key alt+Return
press() { xdotool keydown "$1"; sleep 0.1; xdotool keyup "$1"; }
press x
golden=$goldens/ranking-default.png
expect 4 3840 2160
wait_until 100 shows_expected || fail "full screen: the ranking view is not scaled by 4 and centred"
press z
golden=$goldens/title.png
expect 4 3840 2160
wait_until 100 shows_expected || fail "full screen: the title did not come back x4"
echo "Alt+Enter: the ranking view x4 and back to the title"
xdotool key alt+Return
wait_until 100 has_geometry "$home" || fail "Alt+Enter back: the window is $(geometry), not $home"
full_and_back "F11" xdotool key F11
xdotool key F11
wait_until 100 has_geometry "$home" || fail "F11 back: the window is $(geometry), not $home"
full_and_back "the window manager's request" "$xstate" "$window" add fullscreen
"$xstate" "$window" remove fullscreen
wait_until 100 has_geometry "$home" || fail "full screen off: the window is $(geometry), not $home"
expect 1 640 480
wait_until 100 shows_expected || fail "back from full screen the title is not as it was"

"$xstate" "$window" add maximized
wait_until 100 has_width 3840 || fail "maximized, the window is $(geometry)"
maximized=$(geometry)
size=${maximized%%+*}
expect 4 "${size%x*}" "${size#*x}"
wait_until 100 shows_expected || fail "maximized ($maximized), the title is not x4 centred"
echo "maximized ($maximized): the title x4 centred"
"$xstate" "$window" remove maximized
wait_until 100 has_geometry "$home" || fail "unmaximized: the window is $(geometry), not $home"
stop

# A desktop that asks for twice the pixels.
xprop -root -format RESOURCE_MANAGER 8s -set RESOURCE_MANAGER "Xft.dpi:	192"
start env QUORVEL_BACKEND=windowed
expect 2 1280 960
wait_until 100 has_size 1280x960 || fail "at Xft.dpi 192 the window is $(geometry)"
wait_until 100 shows_expected || fail "at Xft.dpi 192 the title is not x2"
echo "Xft.dpi 192: $(geometry), the title x2"
stop
start env QUORVEL_BACKEND=windowed QUORVEL_SCALE=1
expect 1 640 480
wait_until 100 has_size 640x480 || fail "QUORVEL_SCALE=1: the window is $(geometry)"
wait_until 100 shows_expected || fail "QUORVEL_SCALE=1: the title is not as made"
stop
echo "QUORVEL_SCALE=1 over Xft.dpi 192: 640 x 480"
