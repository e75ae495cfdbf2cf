#!/usr/bin/env bash
# Runs a Windows program under Wine in the build's own prefix, which the first
# run makes with the settings that the game's pictures and timing depend on.
#   WineRun.sh <root> <program.exe> [arguments...]
#   WineRun.sh <root>      only makes the prefix
# <root> holds the prefix and the home folder; delete it for a fresh prefix.
set -euo pipefail
here=$(dirname "$(readlink -f "$0")")
root=$(readlink -f "$1")
shift

mkdir -p "$root"
export WINEPREFIX="$root/prefix"
export WINEDEBUG=-all
# No Wine debugger: a program that crashes ends at once, as a death test
# expects, instead of waiting for a debugger nobody attends.
export WINEDLLOVERRIDES="mscoree,mshtml=;winedbg.exe=d"
export FONTCONFIG_FILE="$here/WineFonts.conf"
# DirectSound needs a device; without a sound card ALSA's null device is one.
export HOME="$root/home"

make_prefix() {
  [[ -f "$root/prefix.ready" ]] && return 0
  rm -rf "$WINEPREFIX" "$HOME"
  mkdir -p "$HOME"
  echo 'pcm.!default { type null }' > "$HOME/.asoundrc"
  wineboot -u >/dev/null 2>&1 || { echo "WineRun: wineboot -u failed" >&2; return 1; }
  # regedit reads a Unicode file only as UTF-16 with its byte order mark.
  sed 's/$/\r/' "$here/WineSettings.reg.in" | iconv -f UTF-8 -t UTF-16 > "$root/settings.reg"
  wine regedit /S "$(winepath -w "$root/settings.reg")" >/dev/null 2>&1 \
    || { echo "WineRun: importing the settings failed" >&2; return 1; }
  wineserver -w
  touch "$root/prefix.ready"
}
# Tests run in parallel; only one of them makes the prefix.
exec 9>"$root/prefix.lock"
flock 9
make_prefix
flock -u 9
exec 9>&-

[[ $# -eq 0 ]] && exit 0

# Wine's console writes CRLF; the runners reading the output want LF. Both
# outputs go through files, not pipes: Wine's own background processes
# inherit them and would hold a pipe open long after the program ended.
output=$(mktemp)
errors=$(mktemp)
trap 'rm -f "$output" "$errors"' EXIT
status=0
wine "$@" >"$output" 2>"$errors" </dev/null || status=$?
tr -d '\r' <"$output"
tr -d '\r' <"$errors" >&2
exit "$status"
