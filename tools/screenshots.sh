#!/usr/bin/env bash
# Remakes the README's screenshots with the game itself, run headless by a
# scripted player: the title, and a bout waiting for the player's answer.
#   tools/screenshots.sh <vandrel> <output folder>
set -euo pipefail
vandrel=$(realpath "$1")
out=$(realpath "$2")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cat >"$work/player.script" <<SCRIPT
clock 1000
at 20 capture $out/title.png
at 20 key down 0x2C
at 22 key up 0x2C
at 170 capture $out/match.png
at 171 close
SCRIPT
(cd "$work" && QUORVEL_BACKEND=headless QUORVEL_HEADLESS_SCRIPT="$work/player.script" "$vandrel")
echo "wrote $out/title.png and $out/match.png"
