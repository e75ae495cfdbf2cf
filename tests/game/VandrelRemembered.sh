#!/usr/bin/env bash
# vandrel's window comes back as the player left it, under openbox on a
# 3840 x 2160 screen: left full screen (Alt+Enter), the next run opens full
# screen with the title x4 centred, and back from it the window is 640 x 480
# at its place; moved, the next run opens where it was moved to. A
# remembered place on no screen, a damaged state file and one that cannot be
# read open the window where the game puts it, saying nothing; with
# QUORVEL_SCALE set the state is neither used nor changed. Run inside
# xvfb-run at 3840 x 2160.
#   VandrelRemembered.sh <vandrel> <xclose> <golden title.png>
set -euo pipefail
vandrel=$(realpath "$1")
xclose=$2
golden=$(realpath "$3")
# shellcheck source=tests/support/XSession.sh
source "$(dirname "${BASH_SOURCE[0]}")/../support/XSession.sh"
work=$(mktemp -d)
pid=
openbox=
trap 'kill $pid $openbox 2>/dev/null || true; rm -rf "$work"' EXIT
export XDG_STATE_HOME=$work/state
state=$XDG_STATE_HOME/quorvel/vandrel

geometry() {
  xwininfo -id "$window" |
    awk '/Absolute upper-left X/{x=$4} /Absolute upper-left Y/{y=$4} /Width:/{w=$2} /Height:/{h=$2}
         END{print w "x" h "+" x "+" y}'
}
has_geometry() { [[ $(geometry) == "$1" ]]; }
moved_from() { [[ $(geometry) != "$1" ]]; }
expect() {
  convert -size "$2x$3" xc:black \( "$golden" -sample "$(($1 * 100))%" \) -gravity center -composite "$work/expected.png"
}
shows_expected() {
  local place
  place=$(geometry)
  import -window root -crop "${place%%+*}+${place#*+}" +repage "$work/shot.png" 2>/dev/null || return 1
  [[ $(compare -metric AE "$work/shot.png" "$work/expected.png" null: 2>&1) == 0 ]]
}
start() {
  (cd "$work" && exec env QUORVEL_BACKEND=windowed "$@" "$vandrel" 2>"$work/err") &
  pid=$!
  window=$(timeout 10 xdotool search --sync --name '^VANDREL$' | head -1) || { cat "$work/err" >&2; fail "no window titled VANDREL"; }
}
stop() {
  "$xclose" "$window"
  wait_until 100 ended "$pid" || fail "vandrel did not end when its window closed"
  wait "$pid" || fail "vandrel ended with status $?"
  [[ ! -s "$work/err" ]] || { cat "$work/err" >&2; fail "vandrel printed on stderr"; }
}
# Opens at 640 x 480 at the game's own place, showing the title.
#   opens_at_home <what> [<variable>=<value>...]
opens_at_home() {
  local what=$1
  shift
  start "$@"
  expect 1 640 480
  wait_until 100 shows_expected || fail "$what: the title did not show at 640 x 480"
  has_geometry "$home" || fail "$what: the window opened at $(geometry), not $home"
}

start_openbox
start
expect 1 640 480
wait_until 100 shows_expected || fail "the title did not show at 640 x 480"
home=$(geometry)
xdotool windowfocus --sync "$window"
xdotool key alt+Return
wait_until 100 has_geometry 3840x2160+0+0 || fail "Alt+Enter: the window is $(geometry), not full screen"
stop
grep -qx 'full-screen 1' "$state" || fail "left full screen, the state file says: $(cat "$state" 2>&1)"
[[ -z $(find "$XDG_STATE_HOME" -name '*.new.*') ]] || fail "a temporary state file was left behind"

start
wait_until 100 has_geometry 3840x2160+0+0 || fail "the next run opened at $(geometry), not full screen"
expect 4 3840 2160
wait_until 100 shows_expected || fail "the next run's full screen is not the title x4 centred"
echo "left full screen, the next run opens full screen with the title x4 centred"
xdotool windowfocus --sync "$window"
xdotool key alt+Return
wait_until 100 has_geometry "$home" || fail "back from the remembered full screen: $(geometry), not $home"
echo "back from it: $home"
xdotool windowmove "$window" 300 200
wait_until 100 moved_from "$home" || fail "the window did not move"
moved=$(geometry)
stop
start
wait_until 100 has_geometry "$moved" || fail "moved to $moved, the next run opened at $(geometry)"
expect 1 640 480
wait_until 100 shows_expected || fail "at its remembered place the title is not as made"
stop
echo "moved to $moved, the next run opens there"

sed -i 's/^place .*/place 20000 -20000/' "$state"
opens_at_home "a place on no screen"
stop
printf 'quorvel window state 1\nprogram 640 480\nplace 0 0\nsize 99999999999999999999 7\n' >"$state"
opens_at_home "a damaged state file"
stop
rm -f "$state"
mkdir "$state"
opens_at_home "a folder in the state file's place"
stop
rmdir "$state"
echo "a place on no screen, a damaged state file and a folder in its place: 640 x 480 at $home"

printf 'quorvel window state 1\nprogram 640 480\nplace 0 0\nsize 640 480\nfull-screen 1\n' >"$state"
cp "$state" "$work/before"
opens_at_home "QUORVEL_SCALE=1" QUORVEL_SCALE=1
stop
cmp -s "$state" "$work/before" || fail "QUORVEL_SCALE=1 changed the state file"
echo "QUORVEL_SCALE=1: the remembered full screen is neither used nor changed"
