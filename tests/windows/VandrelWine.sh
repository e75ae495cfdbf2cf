#!/usr/bin/env bash
# vandrel.exe played whole under Wine, with openbox managing the window: the
# title shows, X opens the ranking view and writes the default table, Z goes
# back, Z starts a match whose bouts take C, Z and X as answers, and closing
# the window ends the program. Every step leaves a screenshot in <shots>; the
# title and the ranking view are compared with the native headless frames.
# Run on an X display without a window manager (make test-windows runs ctest in
# xvfb-run, 1024 x 768 x 24); the script starts openbox and ends it.
#   VandrelWine.sh <wine root> <vandrel.exe> <shots> <golden> <xclose>
set -euo pipefail
here=$(dirname "$(readlink -f "$0")")
root=$(readlink -f "$1")
exe=$(readlink -f "$2")
shots=$3
golden=$4
xclose=$5

rm -rf "$shots"
mkdir -p "$shots"
shots=$(readlink -f "$shots")
work="$shots/work"
mkdir "$work"
pid=
openbox=
cleanup() {
  # A program left running is ended with the rest of this prefix's processes.
  if [[ -n $pid ]]; then WINEPREFIX="$root/prefix" wineserver -k 2>/dev/null || true; fi
  if [[ -n $openbox ]]; then kill "$openbox" 2>/dev/null || true; fi
}
trap cleanup EXIT
# shellcheck source=tests/support/XSession.sh
source "$(dirname "${BASH_SOURCE[0]}")/../support/XSession.sh"

start_openbox

# This run starts on a Wine server of its own, not one that earlier tests left.
WINEPREFIX="$root/prefix" wineserver -w 2>/dev/null || true
# The prefix is made before the program starts, so that the window search
# below sees only vandrel's window.
"$here/WineRun.sh" "$root" cmd /c exit 0 || fail "no Wine prefix"

(cd "$work" && exec "$here/WineRun.sh" "$root" "$exe") &
pid=$!
window=$(timeout 30 xdotool search --sync --name '^VANDREL$' | head -1) || fail "no window titled VANDREL"
xdotool windowactivate --sync "$window"

# The screenshot of the window's client area, and counts of its pixels.
shot() { import -window "$window" "$1"; }
count_colour() { convert "$1" -fill black +opaque "$2" -fill white -opaque "$2" -format '%[fx:int(mean*w*h+0.5)]' info:; }
# Pixels in a region that are neither black nor white: a picture, not text.
count_picture() {
  convert "$1" -crop "$2" +repage -fill black -opaque white -fill white +opaque black \
    -format '%[fx:int(mean*w*h+0.5)]' info:
}
count_lit() { convert "$1" -crop "$2" +repage -fill white +opaque black -format '%[fx:int(mean*w*h+0.5)]' info:; }

current="$shots/current.png"
# The title's pale blue shows only on the title screen.
on_title() { shot "$current" && (($(count_colour "$current" 'rgb(200,200,255)') > 100)); }
off_title() { shot "$current" && (($(count_colour "$current" 'rgb(200,200,255)') == 0)); }
# The answer's key hint (row 120 of the screen) shows while the bout's clock runs.
asking() { shot "$current" && (($(count_lit "$current" 640x48+0+240) > 50)); }
# The player's hand picture, centred on (100, 60) of the screen, shows once an answer is taken.
answered() {
  shot "$current" && (($(count_lit "$current" 640x48+0+240) == 0)) &&
    (($(count_picture "$current" 48x48+176+96) > 100))
}
keep() { cp "$current" "$shots/$1"; }
# Where a hand picture's own grey shows, as white on black: text is white, the key black.
hand_mask() { convert "$1" -crop "$2" +repage -fill black -opaque white -fill white +opaque black "$3"; }
press() { xdotool keydown "$1"; sleep 0.1; xdotool keyup "$1"; }

# The text rows of a screen, as x,y,height in screen pixels: each row's band
# from where its text starts to the right edge, doubled onto the window.
title_rows="20,40,25 10,220,14 30,120,14 30,140,14"
ranking_rows="20,20,12 20,220,12"
for i in $(seq 0 9); do ranking_rows+=" 20,$((50 + 14 * i)),12"; done

# Compares a screenshot with a native frame: outside the text rows every pixel
# must be equal; inside them the differing pixels are counted.
compare_screen() {
  local name=$1 rows=$2 native="$golden/$3"
  local draw=() inside=0
  for row in $rows; do
    IFS=, read -r x y h <<<"$row"
    draw+=(-draw "rectangle $((2 * x)),$((2 * y)) 639,$((2 * (y + h) - 1))")
    local crop="$((640 - 2 * x))x$((2 * h))+$((2 * x))+$((2 * y))"
    local n
    convert "$shots/$name" -crop "$crop" +repage "$shots/row-wine.png"
    convert "$native" -crop "$crop" +repage "$shots/row-native.png"
    n=$(compare -metric AE "$shots/row-wine.png" "$shots/row-native.png" null: 2>&1 || true)
    inside=$((inside + n))
  done
  convert "$shots/$name" -fill black "${draw[@]}" "$shots/outside-wine.png"
  convert "$native" -fill black "${draw[@]}" "$shots/outside-native.png"
  local outside
  outside=$(compare -metric AE "$shots/outside-wine.png" "$shots/outside-native.png" \
              "$shots/outside-diff-$name" 2>&1 || true)
  compare "$shots/$name" "$native" "$shots/diff-$name" 2>/dev/null || true
  rm -f "$shots/row-wine.png" "$shots/row-native.png" "$shots/outside-wine.png" "$shots/outside-native.png"
  echo "$name against the native $3: $outside differing pixels outside the text rows, $inside inside them" \
    | tee -a "$shots/comparison.txt"
  [[ $outside == 0 ]] || fail "$name differs from the native frame outside the text"
}

wait_until 100 on_title || fail "the title never showed"
keep 1-title.png
compare_screen 1-title.png "$title_rows" title.png

press x
wait_until 50 off_title || fail "X did not open the ranking view"
defaults_written() {
  [[ -f "$work/ranking.dat" && $(stat -c %s "$work/ranking.dat") == 40 ]]
}
wait_until 50 defaults_written || fail "ranking.dat did not appear with 40 bytes"
[[ $(od -An -v -t d4 "$work/ranking.dat" | xargs) == "1200 1100 1000 900 800 700 600 500 400 300" ]] \
  || fail "ranking.dat does not hold the default table: $(od -An -v -t d4 "$work/ranking.dat" | xargs)"
# The heading in row 20 and the last row of the table in row 176 have been drawn.
ranking_shown() {
  shot "$current" && (($(count_lit "$current" 640x24+0+40) > 50)) && (($(count_lit "$current" 640x24+0+352) > 50))
}
wait_until 50 ranking_shown || fail "the ranking view never showed its table"
keep 2-ranking.png
compare_screen 2-ranking.png "$ranking_rows" ranking-default.png

press z
wait_until 50 on_title || fail "Z did not return to the title"
keep 3-title-again.png

press z
wait_until 50 off_title || fail "Z did not start a match"
keep 4-match-start.png
# Losing the focus to another window stops the frames, so the bout's clock
# stands still; getting it back starts them again.
same_shots() { shot "$shots/before.png" && sleep 0.2 && shot "$current" && compare -metric AE "$shots/before.png" "$current" null: 2>/dev/null; }
moving() { ! same_shots; }
wait_until 80 asking || fail "the first bout never asked for an answer"
xmessage -geometry +0+0 "another window" &
other=$!
other_window=$(timeout 10 xdotool search --sync --onlyvisible --class Xmessage | head -1) || fail "no other window"
xdotool windowactivate --sync "$other_window"
wait_until 20 same_shots || fail "the frames went on without the focus"
keep 4-focus-lost-a.png
sleep 0.5
shot "$current"
compare -metric AE "$shots/4-focus-lost-a.png" "$current" null: 2>/dev/null || fail "the clock ran on without the focus"
keep 4-focus-lost-b.png
xdotool windowactivate --sync "$window"
wait_until 20 moving || fail "the frames did not start again with the focus"
kill "$other"
wait "$other" 2>/dev/null || true
rm -f "$shots/before.png"

bout=0
for key in c z x; do
  bout=$((bout + 1))
  wait_until 80 asking || fail "bout $bout never asked for an answer"
  keep "5-bout$bout-asking.png"
  press "$key"
  wait_until 20 answered || fail "the answer $key in bout $bout was not taken"
  keep "6-bout$bout-answered-$key.png"
  # The player's hand, drawn keyed and stretched over the text, matches the
  # native frames' picture of it pixel for pixel (the native frames show no rock).
  native_hand=
  [[ $key == c ]] && native_hand="$golden/bout.png 48x48+176+36"
  [[ $key == x ]] && native_hand="$golden/hands.png 48x48+176+36"
  if [[ -n $native_hand ]]; then
    read -r native_frame native_crop <<<"$native_hand"
    hand_mask "$native_frame" "$native_crop" "$shots/hand-native.png"
    hand_mask "$shots/6-bout$bout-answered-$key.png" 48x48+176+96 "$shots/hand-wine.png"
    differing=$(compare -metric AE "$shots/hand-wine.png" "$shots/hand-native.png" null: 2>&1 || true)
    rm -f "$shots/hand-wine.png" "$shots/hand-native.png"
    [[ $differing == 0 ]] || fail "the hand answered with $key differs from the native one in $differing pixels"
  fi
done

"$xclose" "$window"
wait_until 100 ended "$pid" || fail "vandrel did not end when its window closed"
status=0
wait "$pid" || status=$?
pid=
[[ $status == 0 ]] || fail "vandrel ended with status $status"
rm -f "$current"
echo "vandrel under Wine: title, ranking view with the default table, title, a match paused without the focus, C, Z and X taken, clean close"
