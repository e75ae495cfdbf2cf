#!/usr/bin/env bash
# A headless script that cannot be used stops the program at once: one line on
# stderr that names the script and says why, exit status 2, nothing run.
#   BadScripts.sh <colour_fills>
set -euo pipefail
example=$(realpath "$1")
work=$(mktemp -d)
trap 'chmod -R u+rwx "$work"; rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

mkdir "$work/folder"
printf 'at 3 capture %s/frame.png\nat 4 close\n' "$work" >"$work/unreadable"
chmod 000 "$work/unreadable"
printf 'at 3 jump\n' >"$work/unknown"
# Each case: the script, then what the line must say.
cases=(
  "$work/missing" "cannot be read"
  "$work/folder" "is a folder"
  "/proc/self/mem" "cannot be read"
  "$work/unknown" "line 1: unknown action 'jump'"
)
# Root reads a file whatever its mode says.
if [[ $(id -u) != 0 ]]; then
  cases+=("$work/unreadable" "cannot be read")
fi
for ((i = 0; i < ${#cases[@]}; i += 2)); do
  script=${cases[i]}
  why=${cases[i + 1]}
  status=0
  (cd "$work" && QUORVEL_BACKEND=headless QUORVEL_HEADLESS_SCRIPT="$script" \
    timeout 20 "$example" >"$work/out" 2>"$work/err") || status=$?
  [[ $status == 2 ]] || fail "$script: exit status $status, not 2"
  [[ $(wc -l <"$work/err") == 1 ]] || fail "$script: stderr is not one line: $(cat "$work/err")"
  grep -qF "$script" "$work/err" || fail "$script: the line does not name the script: $(cat "$work/err")"
  grep -qF "$why" "$work/err" || fail "$script: the line does not say '$why': $(cat "$work/err")"
  [[ ! -e "$work/frame.png" ]] || fail "$script: frames were run"
  echo "refused: $(cat "$work/err")"
done
