#!/usr/bin/env bash
# The launcher's refusals as a player who started the game from the menu
# meets them: with no terminal on standard error, the reason is one line there
# and, on the display, a window titled VANDREL that stays until it is closed;
# the launcher then ends with status 1 and the game never starts. Where the
# game's own window is missing, zenity or xmessage shows the reason instead.
# With no display, only the line. Run on an X display without a window manager.
#   LauncherRefusals.sh <play-vandrel>
set -euo pipefail
launcher=$(realpath "$1")
work=$(mktemp -d)
pid=
cleanup() {
  if [[ -n $pid ]]; then kill "$pid" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT
# shellcheck source=tests/support/XSession.sh
source "$(dirname "${BASH_SOURCE[0]}")/../support/XSession.sh"
touch "$work/file"

# The top-level window titled VANDREL, if there is one.
find_window() { window=$(xwininfo -root -children | awk '$2 == "\"VANDREL\":" { print $1; exit }') && [[ -n $window ]]; }

window_shown() { xwininfo -id "$window" | grep -q "Map State: IsViewable"; }

# Without the game's own window, zenity where it is installed, else xmessage.
fallback=xmessage
if command -v zenity >/dev/null; then fallback=zenity; fi

# Each case: the environment of the run | the line on stderr | the window's
# class (SDL's message window has none).
cases=(
  "-u HOME -u XDG_DATA_HOME|vandrel: HOME is not set, so there is no folder to keep the scores in|none"
  "XDG_DATA_HOME=$work/file|vandrel: cannot use $work/file/vandrel as the folder to keep the scores in|none"
  "XDG_DATA_HOME=$work/file|vandrel: cannot use $work/file/vandrel as the folder to keep the scores in|$fallback"
)
for ((n = 0; n < ${#cases[@]}; ++n)); do
  IFS='|' read -r settings line class <<<"${cases[n]}"
  read -r -a settings <<<"$settings"
  # The last case runs a copy of the launcher whose own message window is missing.
  program=$launcher
  if ((n == ${#cases[@]} - 1)); then
    sed "s|'[^']*/vandrel-message'|'$work/no-such-program'|" "$launcher" >"$work/launcher"
    grep -q "$work/no-such-program" "$work/launcher" || fail "the launcher names no message program"
    program=$work/launcher
  fi
  (env "${settings[@]}" sh "$program" >"$work/out" 2>"$work/err") &
  pid=$!
  window=
  wait_until 200 find_window || fail "${settings[*]}: no window came up; said: $(cat "$work/err")"
  wait_until 50 window_shown || fail "${settings[*]}: the window is not shown"
  shown=$(xprop -id "$window" WM_CLASS)
  if [[ $class == none ]]; then
    [[ $shown == *"not found"* ]] || fail "${settings[*]}: the window is not the game's own but $shown"
  else
    [[ $shown == *"\"$class\""* ]] || fail "${settings[*]}: the window is not one of $class but $shown"
  fi
  kill -0 "$pid" 2>/dev/null || fail "${settings[*]}: the launcher did not wait for the window to be closed"
  # Return, typed into the window, presses its one button as a player would.
  xdotool windowfocus --sync "$window" 2>/dev/null || fail "${settings[*]}: the window cannot take the focus"
  xdotool key Return
  launcher_ended() { ! kill -0 "$pid" 2>/dev/null; }
  wait_until 100 launcher_ended || fail "${settings[*]}: the launcher went on after its window was closed"
  status=0
  wait "$pid" || status=$?
  pid=
  [[ $status == 1 ]] || fail "${settings[*]}: exit status $status, not 1"
  [[ $(cat "$work/err") == "$line" ]] || fail "${settings[*]}: stderr is not the line \"$line\": $(cat "$work/err")"
  [[ ! -s $work/out ]] || fail "${settings[*]}: something went to stdout"
  echo "refused in a window of $class: $line"
done

# No display: the line alone, at once.
status=0
env -u DISPLAY -u WAYLAND_DISPLAY -u HOME -u XDG_DATA_HOME timeout 20 "$launcher" >"$work/out" 2>"$work/err" || status=$?
[[ $status == 1 ]] || fail "without a display: exit status $status, not 1"
[[ $(cat "$work/err") == "vandrel: HOME is not set, so there is no folder to keep the scores in" ]] ||
  fail "without a display: said $(cat "$work/err")"
echo "refused without a display: $(cat "$work/err")"
