#!/usr/bin/env bash
# vandrel's window remembered between runs, headless, in the file the
# windowed backend keeps: left full screen on a 3840 x 2160 screen, the next
# run shows the title x4 centred over it from its first frame; left at
# 1280 x 960, the next opens so. A remembered place on no screen is not
# kept, a damaged file or a folder in its place opens the window at its own
# size saying nothing, QUORVEL_SCALE set leaves the file as it was, and a
# script without a remember line keeps nothing.
#   VandrelRememberedHeadless.sh <vandrel> <golden title.png>
set -euo pipefail
vandrel=$(realpath "$1")
golden=$(realpath "$2")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
export XDG_STATE_HOME=$work/state
state=$XDG_STATE_HOME/quorvel/vandrel
# <picture> is the golden title scaled by <factor> and centred on black in <width>x<height>.
same() {
  convert -size "$3x$4" xc:black \( "$golden" -sample "$(($2 * 100))%" \) -gravity center -composite "$work/expected.png"
  [[ $(compare -metric AE "$1" "$work/expected.png" null: 2>&1) == 0 ]]
}
# run <what> <script lines> [<variable>=<value>...]
run() {
  local what=$1
  printf '%b\n' "$2" >"$work/script"
  shift 2
  (cd "$work" && env QUORVEL_BACKEND=headless QUORVEL_HEADLESS_SCRIPT="$work/script" "$@" timeout 60 "$vandrel" \
    2>"$work/err") || fail "$what: exit status $?"
  [[ ! -s "$work/err" ]] || { cat "$work/err" >&2; fail "$what: vandrel printed on stderr"; }
}

run "left full screen" 'remember\nscreen 3840 2160\nat 2 full-screen on\nat 3 capture-shown full.png\nat 4 close'
same "$work/full.png" 4 3840 2160 || fail "full screen is not the title x4 centred"
grep -qx 'full-screen 1' "$state" || fail "left full screen, the state file says: $(cat "$state" 2>&1)"
read -r _ x y < <(grep '^place ' "$state")
run "the next run" 'remember\nscreen 3840 2160\nat 1 capture-shown back.png\nat 2 full-screen off\nat 3 capture-shown own.png
at 3 show 1280 960\nat 4 close'
same "$work/back.png" 4 3840 2160 || fail "the next run's first frame is not full screen with the title x4"
same "$work/own.png" 1 640 480 || fail "back from the remembered full screen, the title is not at 640 x 480"
grep -qx 'size 1280 960' "$state" || fail "left at 1280 x 960, the state file says: $(cat "$state")"
run "left at 1280 x 960" 'remember\nat 1 capture-shown larger.png\nat 2 close'
same "$work/larger.png" 2 1280 960 || fail "left at 1280 x 960, the next run does not show the title x2 at that size"
echo "headless: left full screen, the next run comes back full screen; left at 1280 x 960, so again"

# Not there, the 1280 x 960 window is centred where the game puts its 640 x 480.
sed -i 's/^place .*/place 20000 -20000/' "$state"
run "a place on no screen" 'remember\nat 2 close'
[[ $(grep '^place ' "$state") == "place $((x - 320)) $((y - 240))" ]] ||
  fail "a remembered place on no screen was kept: $(grep '^place ' "$state")"
printf 'quorvel window state 1\nprogram 640 480\nplace 0 0\nsize 640 99999999999999999999\n' >"$state"
run "a damaged state file" 'remember\nat 1 capture-shown damaged.png\nat 2 close'
same "$work/damaged.png" 1 640 480 || fail "a damaged state file: the title is not at 640 x 480"
grep -qx 'size 640 480' "$state" || fail "a damaged state file was not replaced by a whole one"
rm "$state"
mkdir "$state"
run "a folder in the state file's place" 'remember\nat 1 capture-shown folder.png\nat 2 close'
same "$work/folder.png" 1 640 480 || fail "a folder in the state file's place: the title is not at 640 x 480"
[[ -d $state ]] || fail "the folder in the state file's place is gone"
rmdir "$state"
echo "headless: a place on no screen, a damaged state file and a folder in its place are not used"

printf 'quorvel window state 1\nprogram 640 480\nplace 0 0\nsize 640 480\nfull-screen 1\n' >"$state"
cp "$state" "$work/before"
run "QUORVEL_SCALE=2" 'scale 2\nremember\nat 1 capture-shown scaled.png\nat 2 full-screen on\nat 3 close' QUORVEL_SCALE=2
same "$work/scaled.png" 2 1280 960 || fail "QUORVEL_SCALE=2 over a remembered full screen: the title is not x2"
cmp -s "$state" "$work/before" || fail "QUORVEL_SCALE=2 changed the state file"
rm "$state"
run "without remember" 'at 2 full-screen on\nat 3 close'
[[ ! -e $state ]] || fail "a script without a remember line kept the window's state"
echo "headless: QUORVEL_SCALE leaves the state alone, and without remember none is kept"
