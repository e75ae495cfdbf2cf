#!/usr/bin/env bash
# The processor time of a frame whose every row changes, shown at 640 x 480,
# at x2 (1280 x 960) and full screen on 3840 x 2160 (x4 centred): the host's
# present (display_bench's BM_PresentChanging, all the process's threads)
# beside the plain SDL2 program scaled the same way (sdl_frame unpaced), each
# through the window surface and through SDL's software and OpenGL renderers.
# Then the game itself at 60 frames a second, its title and its play, where
# only the rows that change are shown anew: the processor time of a second.
# The X server's own work is not counted. Run inside a 3840 x 2160 X server:
#   xvfb-run -a -s "-screen 0 3840x2160x24" bash bench/DisplayScales.sh build/bin game/resources/JANKEN.bmp
set -euo pipefail
bin=$(realpath "$1")
janken=$(realpath "$2")
work=$(mktemp -d)
openbox=
trap 'kill $openbox 2>/dev/null || true; rm -rf "$work"' EXIT
openbox --sm-disable >/dev/null 2>&1 &
openbox=$!
for ((i = 0; i < 100; ++i)); do
  xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
  sleep 0.1
done
# A remembered full screen is how the host's window opens full screen, and
# it stays remembered so; the other runs keep no state.
mkdir -p "$work/full/quorvel"
printf 'quorvel window state 1\nprogram 640 480\nplace 0 0\nsize 640 480\nfull-screen 1\n' \
  >"$work/full/quorvel/display_bench"

host() {
  local state=$1 scale=$2 renderer=$3
  env XDG_STATE_HOME="$state" QUORVEL_SCALE="$scale" GDK_SCALE= SDL_RENDER_DRIVER="$renderer" \
    "$bin/display_bench" --benchmark_filter=BM_PresentChanging --benchmark_min_time=1 2>/dev/null |
    awk '/^BM_PresentChanging/{print $4}'
}
plain() {
  local renderer=$1
  shift
  env SDL_RENDER_DRIVER="$renderer" "$bin/sdl_frame" "$janken" unpaced 600 "$@" |
    sed -n 's/.*cpu \([0-9.]*\) us a frame/\1/p'
}
printf '%-22s %14s %14s\n' "us of cpu a frame" "host" "plain SDL2"
for renderer in surface software opengl; do
  driver=$renderer
  flag=(--renderer)
  [[ $renderer == surface ]] && { driver=; flag=(); }
  printf '%-22s %14s %14s\n' "640x480 $renderer" "$(host /dev/null/no-window-state 1 "$driver")" "$(plain "$driver" "${flag[@]}")"
  printf '%-22s %14s %14s\n' "x2 $renderer" "$(host /dev/null/no-window-state 2 "$driver")" \
    "$(plain "$driver" "${flag[@]}" --scale 2)"
  printf '%-22s %14s %14s\n' "4K full $renderer" "$(host "$work/full" auto "$driver")" \
    "$(plain "$driver" "${flag[@]}" --full-screen)"
done

# The game's processor time over <seconds>, from the kernel's count of its ticks.
ticks() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }
game() {
  local how=$1
  shift
  printf 'quorvel window state 1\nprogram 640 480\nplace 0 0\nsize 640 480\nfull-screen 1\n' \
    >"$work/full/quorvel/vandrel"
  (cd "$work" && exec env QUORVEL_BACKEND=windowed GDK_SCALE= QUORVEL_SCALE=auto "$@" "$bin/vandrel" 2>/dev/null) &
  local pid=$!
  local window
  window=$(timeout 10 xdotool search --sync --name '^VANDREL$' | head -1)
  sleep 2
  xdotool windowfocus --sync "$window" 2>/dev/null || true
  local hertz a b c d
  hertz=$(getconf CLK_TCK)
  a=$(ticks "$pid")
  sleep 5
  b=$(ticks "$pid")
  xdotool keydown z 2>/dev/null || true
  sleep 0.1
  xdotool keyup z 2>/dev/null || true
  sleep 1
  c=$(ticks "$pid")
  sleep 5
  d=$(ticks "$pid")
  kill "$pid"
  wait "$pid" 2>/dev/null || true
  # Its window gone too, so that the next run's search finds the next one.
  for ((i = 0; i < 50; ++i)); do
    xdotool search --name '^VANDREL$' >/dev/null 2>&1 || break
    sleep 0.1
  done
  printf '%-26s %10s %10s\n' "$how" "$(((b - a) * 1000 / hertz / 5))" "$(((d - c) * 1000 / hertz / 5))"
}
printf '\n%-26s %10s %10s\n' "vandrel, ms of cpu a s" "title" "playing"
game "640x480 surface" XDG_STATE_HOME=/dev/null/no-window-state QUORVEL_SCALE=1
game "4K full surface" XDG_STATE_HOME="$work/full"
game "4K full software renderer" XDG_STATE_HOME="$work/full" SDL_RENDER_DRIVER=software
