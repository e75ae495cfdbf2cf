#!/usr/bin/env bash
# The Debian package as a player meets it. It installs with dpkg -i; the
# `vandrel` on a player's PATH is the launcher in /usr/games, and runs from
# the installed files alone, in the player's data folder: headless with a
# scripted player, its title and ranking view match the native frames and the
# default table lands in the data folder ($XDG_DATA_HOME/vandrel, else
# ~/.local/share/vandrel), nothing anywhere else. The menu entry starts that
# launcher, and its icon is in the theme at every size the package gives,
# the game's icon pixel for pixel; refused, the launcher shows why in a window
# of the installed files. Windowed under openbox, the window carries the
# 32 x 32 icon and the menu entry's class, and its frame is centred on the screen. The manual page is
# found. dpkg -r then removes every file it installed.
# Run as root (or with sudo) on an X display of 1024 x 768 without a window
# manager, as make test-package runs it in xvfb-run.
#   DebianPackage.sh <package.deb> <golden> <shots> <icon.ico>
set -euo pipefail
deb=$(readlink -f "$1")
golden=$(readlink -f "$2")
mkdir -p "$3"
shots=$(readlink -f "$3")
icon=$(readlink -f "$4")
work=$(mktemp -d)
chmod 0755 "$work"
pid=
openbox=
as_root=()
[[ $(id -u) -eq 0 ]] || as_root=(sudo)
cleanup() {
  if [[ -n $pid ]]; then kill "$pid" 2>/dev/null || true; fi
  if [[ -n $openbox ]]; then kill "$openbox" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT
# shellcheck source=tests/support/XSession.sh
source "$(dirname "${BASH_SOURCE[0]}")/../support/XSession.sh"
installed() { [[ $(dpkg-query -W -f='${Status}' vandrel 2>/dev/null) == "install ok installed" ]]; }
# A player's PATH on Debian, which has the games in it (root's has not).
player_path=/usr/local/bin:/usr/bin:/bin:/usr/local/games:/usr/games

# A package left from an earlier run goes first: the install must be a fresh one.
installed && "${as_root[@]}" dpkg -r vandrel >/dev/null
"${as_root[@]}" dpkg -i "$deb" >/dev/null || fail "dpkg -i failed"
installed || fail "vandrel is not installed after dpkg -i"
[[ $(PATH=$player_path command -v vandrel) == /usr/games/vandrel ]] || fail "vandrel is not /usr/games/vandrel on a player's PATH"
mapfile -t files < <(dpkg-query -L vandrel | while read -r path; do [[ -f $path ]] && echo "$path"; done)
for path in "${files[@]}"; do
  [[ $path == /usr/* ]] || fail "the package installs $path outside /usr"
done
for program in vandrel vandrel-message; do
  [[ -x /usr/lib/vandrel/$program ]] || fail "the package has no program /usr/lib/vandrel/$program"
done
for library in libquorvelLibrary libquorvelHost; do
  ldd /usr/lib/vandrel/vandrel | grep -q "=> /usr/lib/vandrel/$library\.so " \
    || fail "the installed program does not load the installed $library.so"
done
[[ $(man -w 6 vandrel) == /usr/share/man/man6/vandrel.6.gz ]] || fail "man does not find the manual page vandrel(6)"
grep -qF 'in your data folder' /usr/share/doc/vandrel/README || fail "the package has no player's README"

# The menu entry: the launcher, and the icon in the theme at each size. At a
# whole multiple of 32 the icon is the game's, each pixel a square (ImageMagick's
# -sample scales so); at 16 and 48 it is the size asked for.
mapfile -t entries < <(find /usr/share/applications -name '*vandrel*.desktop')
((${#entries[@]} == 1)) || fail "the package has ${#entries[@]} menu entries, not one"
entry=${entries[0]}
desktop-file-validate "$entry" || fail "the menu entry is not a valid desktop entry"
exec_line=$(sed -n 's/^Exec=//p' "$entry")
[[ $exec_line == /usr/games/vandrel ]] || fail "the menu entry starts $exec_line, not /usr/games/vandrel"
[[ -x $exec_line ]] || fail "the menu entry's program $exec_line is not there"
icon_name=$(sed -n 's/^Icon=//p' "$entry")
for size in 16 32 48 64 128 256; do
  picture=/usr/share/icons/hicolor/${size}x$size/apps/$icon_name.png
  [[ -f $picture ]] || fail "the menu entry's icon $icon_name has no $picture"
  [[ $(identify -format '%wx%h' "$picture") == "${size}x$size" ]] || fail "$picture is not $size x $size pixels"
  if ((size % 32 == 0)); then
    convert "$icon" -sample "${size}x$size" "PNG32:$work/icon.png"
    [[ $(compare -metric AE "$picture" "$work/icon.png" null: 2>&1) == 0 ]] \
      || fail "$picture is not the game's icon scaled pixel by pixel"
  fi
done

# A player with a home of their own and nothing else: the title, X for the
# ranking view (which writes the default table), the window closed.
play() {
  local data_home=$1 script=$work/player.script
  cat >"$script" <<SCRIPT
clock 1000
at 2 capture $work/title.png
at 2 key down 0x2D
at 4 key up 0x2D
at 5 capture $work/ranking.png
at 6 close
SCRIPT
  rm -rf "${work:?}/home" "$work/elsewhere" "$work/title.png" "$work/ranking.png"
  mkdir -p "$work/home" "$work/elsewhere"
  chmod 0777 "$work/home" "$work/elsewhere"
  local environment=(HOME="$work/home" PATH="$player_path" QUORVEL_BACKEND=headless QUORVEL_HEADLESS_SCRIPT="$script")
  [[ -n $data_home ]] && environment+=(XDG_DATA_HOME="$data_home")
  (cd "$work/elsewhere" && env -i "${environment[@]}" vandrel) || fail "vandrel ended with status $?"
  local data=${data_home:-$work/home/.local/share}/vandrel
  [[ $(od -An -v -t d4 "$data/ranking.dat" 2>/dev/null | xargs) == "1200 1100 1000 900 800 700 600 500 400 300" ]] \
    || fail "the default table is not in $data/ranking.dat"
  [[ -z $(ls -A "$work/elsewhere") ]] || fail "vandrel wrote into the folder it was started from"
  for name in title ranking; do
    local golden_name=$name.png
    [[ $name == ranking ]] && golden_name=ranking-default.png
    [[ $(compare -metric AE "$work/$name.png" "$golden/$golden_name" null: 2>&1) == 0 ]] \
      || fail "the installed game's $name differs from the native $golden_name"
  done
}
play ""
cp "$work/title.png" "$shots/installed-title.png"
play "$work/home/data"
[[ ! -e $work/home/.local ]] || fail "with XDG_DATA_HOME set, vandrel still used ~/.local/share"

# Started as the menu starts it, without a terminal, by a player with no
# home: the reason in the installed game's own window, until it is closed.
(env -i DISPLAY="$DISPLAY" ${XAUTHORITY:+XAUTHORITY="$XAUTHORITY"} PATH=/usr/bin:/bin "$exec_line" >/dev/null \
  2>"$work/refusal") &
pid=$!
refusal_window() { window=$(xwininfo -root -children | awk '$2 == "\"VANDREL\":" { print $1; exit }') && [[ -n $window ]]; }
wait_until 200 refusal_window || fail "the launcher's refusal shows no window; said: $(cat "$work/refusal")"
[[ $(xprop -id "$window" WM_CLASS) == *"not found"* ]] || fail "the refusal's window is not the game's own"
xdotool windowfocus --sync "$window" 2>/dev/null && xdotool key Return
status=0
wait "$pid" || status=$?
pid=
[[ $status == 1 ]] || fail "the refused launcher ended with status $status, not 1"
grep -qx "vandrel: HOME is not set, so there is no folder to keep the scores in" "$work/refusal" ||
  fail "the refused launcher said $(cat "$work/refusal")"

# Windowed under openbox: the icon, and the frame centred within 2 pixels.
start_openbox
mkdir -p "$work/home"
HOME="$work/home" QUORVEL_BACKEND=windowed /usr/games/vandrel &
pid=$!
window=$(timeout 10 xdotool search --sync --name '^VANDREL$' | head -1) || fail "no window titled VANDREL"
# The desktop ties the window to the menu entry, whose name is not the program's, by its class.
[[ $(xprop -id "$window" WM_CLASS) == *", \"$(sed -n 's/^StartupWMClass=//p' "$entry")\"" ]] \
  || fail "the window's class is not the menu entry's StartupWMClass"
has_extents() { xprop -id "$window" _NET_FRAME_EXTENTS | grep -q '='; }
wait_until 50 has_extents || fail "openbox gave the window no frame"
# The icon's pixels as 0xAARRGGBB, each see-through one as 0, as the window
# has them and as ImageMagick reads the icon resource.
window_icon=$(xprop -id "$window" -notype 32c _NET_WM_ICON | sed 's/^[^=]*= //; s/, /\n/g' |
  awk 'NR <= 2 { print; next } { print ($1 < 16777216 ? 0 : $1) }')
file_icon=$({ echo 32; echo 32; convert "$icon" -depth 8 RGBA:- | od -An -v -t u1 |
  xargs -n 4 | awk '{ printf "%.0f\n", ($4 == 0 ? 0 : $4 * 16777216 + $1 * 65536 + $2 * 256 + $3) }'; })
[[ $(wc -l <<<"$window_icon") == $((2 + 32 * 32)) ]] || fail "the window's icon is not one 32 x 32 picture"
if [[ $window_icon != "$file_icon" ]]; then
  echo "$window_icon" >"$shots/icon-window.txt"
  echo "$file_icon" >"$shots/icon-file.txt"
  fail "the window's icon is not the MAIN picture (both in $shots/icon-*.txt)"
fi
read -r left right top bottom < <(xprop -id "$window" -notype _NET_FRAME_EXTENTS | sed 's/^[^=]*= //; s/,//g')
geometry=$(xwininfo -id "$window")
x=$(sed -n 's/.*Absolute upper-left X: *//p' <<<"$geometry")
y=$(sed -n 's/.*Absolute upper-left Y: *//p' <<<"$geometry")
width=$(sed -n 's/.*Width: *//p' <<<"$geometry")
height=$(sed -n 's/.*Height: *//p' <<<"$geometry")
gap_left=$((x - left))
gap_right=$((1024 - (x + width + right)))
gap_top=$((y - top))
gap_bottom=$((768 - (y + height + bottom)))
echo "windowed: client ${width}x$height at $x,$y; frame $left,$right,$top,$bottom; gaps left $gap_left right $gap_right top $gap_top bottom $gap_bottom"
[[ $width == 640 && $height == 480 ]] || fail "the client area is not 640 x 480"
((${gap_left#-} - ${gap_right#-} <= 2 && ${gap_right#-} - ${gap_left#-} <= 2)) || fail "the frame is not centred across"
((gap_top - gap_bottom <= 2 && gap_bottom - gap_top <= 2)) || fail "the frame is not centred down"
import -window root "$shots/installed-windowed.png"
# A player's Ctrl+C or kill ends it, as any program.
kill -TERM "$pid"
wait_until 50 ended "$pid" || fail "vandrel did not end on SIGTERM"
pid=

"${as_root[@]}" dpkg -r vandrel >/dev/null || fail "dpkg -r failed"
! installed || fail "vandrel is still installed after dpkg -r"
for path in "${files[@]}"; do
  [[ ! -e $path ]] || fail "dpkg -r left $path"
done
[[ ! -e /usr/lib/vandrel ]] || fail "dpkg -r left /usr/lib/vandrel"
echo "Debian package: installed, played headless from the data folder (title and ranking as native), menu entry and icons resolved, icon and centred frame under openbox, removed without a trace"
