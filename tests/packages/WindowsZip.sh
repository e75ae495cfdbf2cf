#!/usr/bin/env bash
# The Windows zip as a player meets it: unpacked into an empty folder, it
# holds vandrel.exe, quorvelLibrary.dll and README.txt; vandrel.exe runs under
# Wine in a fresh prefix with none of the project's settings, once with
# Wine's default code page (1252) and once in a prefix set to the Japanese
# one (932). Each time the title matches the native frame outside its text
# rows and its text rows read alike (see compare_rows), and X opens the
# ranking view, which writes the default table beside the program.
# Run on an X display of 1024 x 768 without a window manager, as make
# test-package runs it in xvfb-run; the script starts openbox and ends it.
#   WindowsZip.sh <zip> <golden> <shots>
set -euo pipefail
here=$(dirname "$(readlink -f "$0")")
zip=$(readlink -f "$1")
golden=$(readlink -f "$2")
mkdir -p "$3"
shots=$(readlink -f "$3")
work=$(mktemp -d)
openbox=
prefix=
cleanup() {
  if [[ -n $prefix ]]; then WINEPREFIX="$prefix" wineserver -k 2>/dev/null || true; fi
  if [[ -n $openbox ]]; then kill "$openbox" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT
# shellcheck source=tests/support/XSession.sh
source "$(dirname "${BASH_SOURCE[0]}")/../support/XSession.sh"

start_openbox

# The Japanese locale that sets a new prefix's code page, made for this run
# alone where the machine has none.
mkdir "$work/locale"
localedef -i ja_JP -f UTF-8 "$work/locale/ja_JP.UTF-8" 2>/dev/null || fail "cannot make the ja_JP.UTF-8 locale"

count_colour() { convert "$1" -fill black +opaque "$2" -fill white -opaque "$2" -format '%[fx:int(mean*w*h+0.5)]' info:; }
lit() { convert "$1" -fill white +opaque black -format '%[fx:int(mean*w*h+0.5)]' info:; }

# The title's text rows as x,y,height in screen pixels (doubled on the
# window): VANDREL, the two key hints, the credit line.
title_rows="20,40,25 30,120,14 30,140,14 10,220,14"
# Outside the rows every pixel must equal the native frame's. Inside, the
# face Wine picks for "ＭＳ ゴシック" may not be the native one, so the rows
# are not compared pixel for pixel: each row must be as wide as the native one
# within a glyph and lit no less than half and no more than twice as much, and
# the rows of small text must hold the native row's glyphs, each like its
# native one and different ones different (CompareGlyphs.py), so that a row of
# boxes or of nothing fails. VANDREL's large letters touch in some faces, so
# its row is not split into glyphs.
compare_rows() {
  local shot=$1 native=$2 report=$3
  local draw=()
  for row in $title_rows; do
    IFS=, read -r x y h <<<"$row"
    draw+=(-draw "rectangle $((2 * x)),$((2 * y)) 639,$((2 * (y + h) - 1))")
    local crop="$((640 - 2 * x))x$((2 * h))+$((2 * x))+$((2 * y))"
    convert "$shot" -crop "$crop" +repage "$work/row-wine.png"
    convert "$native" -crop "$crop" +repage "$work/row-native.png"
    local wine_lit native_lit wine_width native_width differing
    wine_lit=$(lit "$work/row-wine.png")
    native_lit=$(lit "$work/row-native.png")
    # The lit part's width: from the row's start to its rightmost lit column.
    wine_width=$(convert "$work/row-wine.png" -fill white +opaque black -trim -format '%[fx:page.x+w]' info: 2>/dev/null)
    native_width=$(convert "$work/row-native.png" -fill white +opaque black -trim -format '%[fx:page.x+w]' info: 2>/dev/null)
    differing=$(compare -metric AE "$work/row-wine.png" "$work/row-native.png" null: 2>&1 || true)
    echo "  row at y $y: $wine_lit lit pixels (native $native_lit), $wine_width wide (native $native_width), $differing differ" \
      | tee -a "$report"
    ((native_lit > 0)) || fail "the native row at $y is empty"
    ((2 * wine_lit >= native_lit && wine_lit <= 2 * native_lit)) || fail "the title's row at $y is not lit as the native one"
    ((wine_width <= native_width + 24 && wine_width >= native_width - 24)) \
      || fail "the title's row at $y is not as wide as the native one"
  done
  python3 "$here/CompareGlyphs.py" "$shot" "$native" 30,120,14 30,140,14 10,220,14 | tee -a "$report" ||
    fail "the title's small text does not read as the native one's"
  convert "$shot" -fill black "${draw[@]}" "$work/outside-wine.png"
  convert "$native" -fill black "${draw[@]}" "$work/outside-native.png"
  local outside
  outside=$(compare -metric AE "$work/outside-wine.png" "$work/outside-native.png" null: 2>&1 || true)
  echo "  outside the text rows: $outside differing pixels" | tee -a "$report"
  [[ $outside == 0 ]] || fail "the title differs from the native frame outside its text"
}

play() {
  local name=$1 acp=$2
  shift 2
  local environment=("$@" WINEPREFIX="$work/$name/prefix" HOME="$work/$name/home" WINEDEBUG=-all
    WINEDLLOVERRIDES="mscoree,mshtml=")
  prefix="$work/$name/prefix"
  mkdir -p "$work/$name/home" "$work/$name/game"
  (cd "$work/$name/game" && unzip -q "$zip")
  [[ $(find "$work/$name/game" -mindepth 1 -maxdepth 1 -printf '%f\n' | LC_ALL=C sort | paste -sd ' ') == "README.txt quorvelLibrary.dll vandrel.exe" ]] \
    || fail "the zip does not hold vandrel.exe, quorvelLibrary.dll and README.txt alone"
  env "${environment[@]}" wineboot -u >/dev/null 2>&1 || fail "wineboot -u failed"
  local found
  found=$(env "${environment[@]}" wine reg query 'HKLM\System\CurrentControlSet\Control\Nls\CodePage' /v ACP 2>/dev/null \
    | tr -d '\r' | awk '$1 == "ACP" { print $3 }')
  [[ $found == "$acp" ]] || fail "the $name prefix has the code page $found, not $acp"

  (cd "$work/$name/game" && exec env "${environment[@]}" wine vandrel.exe >/dev/null 2>&1) &
  local window
  window=$(timeout 30 xdotool search --sync --name '^VANDREL$' | head -1) || fail "no window titled VANDREL"
  xdotool windowactivate --sync "$window"
  local current="$work/current.png"
  on_title() { import -window "$window" "$current" && (($(count_colour "$current" 'rgb(200,200,255)') > 100)); }
  wait_until 100 on_title || fail "the title never showed in the $name prefix"
  # The title's texts are drawn in the frame after its picture; a moment more.
  sleep 0.5
  import -window "$window" "$shots/zip-$name-title.png"
  import -window root "$shots/zip-$name-desktop.png"
  echo "the zip's title in the $name prefix (code page $acp) against the native title:" | tee -a "$shots/zip-comparison.txt"
  compare_rows "$shots/zip-$name-title.png" "$golden/title.png" "$shots/zip-comparison.txt"

  xdotool keydown x
  sleep 0.1
  xdotool keyup x
  written() { [[ $(od -An -v -t d4 "$work/$name/game/ranking.dat" 2>/dev/null | xargs) == "1200 1100 1000 900 800 700 600 500 400 300" ]]; }
  wait_until 50 written || fail "the ranking view did not write the default table beside vandrel.exe"
  WINEPREFIX="$prefix" wineserver -k 2>/dev/null || true
  WINEPREFIX="$prefix" wineserver -w 2>/dev/null || true
  prefix=
}

rm -f "$shots/zip-comparison.txt"
play default 1252 LANG=C.UTF-8
play japanese 932 LOCPATH="$work/locale" LANG=ja_JP.UTF-8
echo "Windows zip: unpacked, the title reads alike in a default and a Japanese prefix, the scores beside the program"
