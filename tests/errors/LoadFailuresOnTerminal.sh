#!/usr/bin/env bash
# A failed load is said on stderr when stderr is a terminal, and only then
# unless QUORVEL_TRACE says otherwise. The terminal is a pseudo-terminal that
# script(1) gives the program; what the program writes to it is asserted
# whole, line ends as the terminal makes them.
#   LoadFailuresOnTerminal.sh <sound_keys>
set -euo pipefail
program=$(realpath "$1")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
printf 'at 3 close\n' >"$work/script"
mkdir "$work/empty"

# Runs the program headless in a folder, on a terminal or not, and checks
# everything it wrote.
#   expect <folder> <terminal|file> <QUORVEL_TRACE value, or -> <output expected>
expect() {
  local folder=$1 where=$2 trace=$3 want=$4 got
  local -a setting=(env -u QUORVEL_TRACE)
  [[ $trace == - ]] || setting=(env "QUORVEL_TRACE=$trace")
  cd "$folder"
  if [[ $where == terminal ]]; then
    got=$("${setting[@]}" QUORVEL_BACKEND=headless QUORVEL_HEADLESS_SCRIPT="$work/script" \
      timeout 60 script -qec "$program" /dev/null)
  else
    got=$("${setting[@]}" QUORVEL_BACKEND=headless QUORVEL_HEADLESS_SCRIPT="$work/script" \
      timeout 60 "$program" 2>&1)
  fi
  [[ $got == "$want" ]] || fail "$folder, $where, QUORVEL_TRACE=$trace: wrote '$got', not '$want'"
}

missing=$'quorvel: cannot load the file "beep.wav": No such file or directory\r'
expect "$work/empty" terminal - "$missing"
expect "$work/empty" file - ''
expect "$work/empty" terminal off ''
expect "$work/empty" file all "${missing%$'\r'}"
# A correct run says nothing, on a terminal too.
expect "$(dirname "$program")" terminal - ''
echo "load failures on a terminal: said once where asked, silent otherwise"
