#!/usr/bin/env bash
# Replays of vandrel recorded headless from a script of a whole match, and
# played back: every picture matches, the ranking file written is the
# recorded run's byte for byte and the last frame its last. One key moved a
# frame later is out of step at the frame where the picture first differs; a replay cut short, or left by a killed recording, plays to
# where it ends and says so; every bad replay is one line and status 2 or 3.
#   ReplayFiles.sh <vandrel> <replay_tool> <another program>
set -euo pipefail
vandrel=$(realpath "$1")
tool=$(realpath "$2")
other=$(realpath "$3")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
# play <folder> <replay> [VAR=value...]: plays headless in the folder; the status in $status, stderr in $said.
play() {
  local folder=$1 replay=$2
  shift 2
  status=0
  said=$(cd "$folder" && env QUORVEL_BACKEND=headless QUORVEL_HEADLESS_SCRIPT= QUORVEL_RECORD= \
    QUORVEL_REPLAY="$replay" "$@" timeout 120 "$vandrel" 2>&1 >/dev/null) || status=$?
}
fresh() { rm -rf "${work:?}/$1"; mkdir -p "$work/$1"; }

# A match: Z starts it, C answers every 37 frames, the ranking shows, the window closes.
{
  echo "clock 5000"
  echo "at 30 key down 44"
  echo "at 33 key up 44"
  for ((f = 200; f < 5600; f += 37)); do
    echo "at $f key down 46"
    echo "at $((f + 5)) key up 46"
  done
  echo "at 5700 capture $work/rec/end.png"
  echo "at 5700 close"
} >"$work/match.script"
fresh rec
(cd "$work/rec" && QUORVEL_BACKEND=headless QUORVEL_HEADLESS_SCRIPT="$work/match.script" \
  QUORVEL_RECORD="$work/match.qrp" timeout 120 "$vandrel") || fail "the recorded run ended with status $?"
[[ -s $work/rec/ranking.dat ]] || fail "the recorded match wrote no ranking.dat"
stats=$("$tool" stats "$work/match.qrp")
echo "$stats" | head -1
per_minute=$(sed -n '1s/.* \([0-9]*\) bytes a minute.*/\1/p' <<<"$stats")
((per_minute <= 65536)) || fail "the replay takes $per_minute bytes a minute"

fresh play
play "$work/play" "$work/match.qrp" QUORVEL_REPLAY_CAPTURE=last
[[ $status == 0 ]] || fail "the replay played with status $status: $said"
grep -q "played 5700 frames, every picture matched (95 whole hashes)" <<<"$said" || fail "the replay did not say it played: $said"
cmp -s "$work/rec/ranking.dat" "$work/play/ranking.dat" || fail "the replay's ranking.dat is not the recorded run's"
[[ $(compare -metric AE "$work/rec/end.png" "$work/play/last.png" null: 2>&1) == 0 ]] ||
  fail "the replay's last frame is not the recorded run's"

# The first key change from frame 150 on, the first answer of the match, a frame later.
moved_from=$("$tool" move "$work/match.qrp" "$work/moved.qrp" 150) || fail "no key to move"
frames=$(seq "$moved_from" $((moved_from + 200)) | paste -sd,)
fresh original
play "$work/original" "$work/match.qrp" QUORVEL_REPLAY_CAPTURE="$frames"
[[ $status == 0 ]] || fail "the replay captured with status $status: $said"
fresh moved
play "$work/moved" "$work/moved.qrp" QUORVEL_REPLAY_CAPTURE="$frames"
[[ $status == 3 ]] || fail "the moved replay ended with status $status: $said"
[[ $(wc -l <<<"$said") == 1 ]] || fail "the moved replay said more than one line: $said"
first=
for ((f = moved_from; f <= moved_from + 200; f++)); do
  name=$(printf 'frame-%06d.png' "$f")
  [[ -e $work/moved/$name ]] || break
  if ! cmp -s "$work/original/$name" "$work/moved/$name"; then
    first=$f
    break
  fi
done
[[ -n $first ]] || fail "moving the key of frame $moved_from changed no picture before the replay stopped: $said"
grep -Eq "out of step at frame $first: picture hash [0-9a-f]{8}, recorded [0-9a-f]{8}; last inputs: .*keys 0x2E down" <<<"$said" ||
  fail "the key moved from frame $moved_from changed frame $first, and the replay said: $said"
echo "a key moved from frame $moved_from: the picture first differs in frame $first, and the replay says so"

# Cut short after frame 1000, half of frame 1001 left, as a kill leaves it.
"$tool" cut "$work/match.qrp" "$work/cut.qrp" 1000
fresh cut
play "$work/cut" "$work/cut.qrp"
[[ $status == 2 && $said == *"is cut short: it ends after frame 1000 without its end; played the frames it holds, every picture matched (16 whole hashes)" ]] ||
  fail "the replay cut short said (status $status): $said"

# A recording killed at its third file call, as the match begins and reads the ranking, keeps its frames.
fresh killed
status=0
(cd "$work/killed" && QUORVEL_BACKEND=headless QUORVEL_HEADLESS_SCRIPT="$work/match.script" \
  QUORVEL_RECORD="$work/killed.qrp" QUORVEL_KILL_AFTER_FILE_CALLS=3 timeout 120 "$vandrel") 2>/dev/null || status=$?
[[ $status != 0 ]] || fail "the recording was not killed"
fresh after-kill
play "$work/after-kill" "$work/killed.qrp"
[[ $status == 2 && $said =~ "is cut short: it ends after frame "[0-9]+" without its end; played the frames it holds" ]] ||
  fail "the killed recording's replay said (status $status): $said"
echo "killed recording: $said"

# Bad replays: <name> <expected status> <what the line says> <replay> [VAR=value...]
printf 'QRPL\x09' >"$work/version.qrp"
head -c 20 "$work/match.qrp" >"$work/header-only.qrp"
: >"$work/empty.qrp"
cp "$work/match.qrp" "$work/damaged.qrp"
printf '\xff' | dd of="$work/damaged.qrp" bs=1 seek=20000 conv=notrunc status=none
mkdir -p "$work/folder.qrp"
check_bad() {
  local name=$1 want=$2 says=$3
  shift 3
  fresh "bad-$name"
  [[ $name != files-differ ]] || printf 'not the table' >"$work/bad-$name/ranking.dat"
  play "$work/bad-$name" "$@"
  [[ $status == "$want" ]] || fail "$name: status $status, not $want: $said"
  [[ $(wc -l <<<"$said") == 1 ]] || fail "$name: more than one line: $said"
  [[ $said == *"$says"* ]] || fail "$name: the line does not say \"$says\": $said"
}
check_bad missing 2 "cannot be read: No such file" "$work/none.qrp"
check_bad folder 2 "cannot be read: it is not a file" "$work/folder.qrp"
mkfifo "$work/fifo.qrp"
check_bad fifo 2 "cannot be read: it is not a file" "$work/fifo.qrp"
head -c $((17 << 20)) /dev/zero >"$work/large.qrp"
check_bad large 2 "is larger than any recording" "$work/large.qrp"
check_bad empty 2 "is not a replay" "$work/empty.qrp"
check_bad not-a-replay 2 "is not a replay" "$work/match.script"
check_bad version 2 "is a replay of version 9" "$work/version.qrp"
check_bad header-only 2 "is cut short" "$work/header-only.qrp"
check_bad damaged 2 "is damaged at frame" "$work/damaged.qrp"
check_bad files-differ 2 "ranking.dat is not the file the recording read (recorded missing, here 13 bytes" \
  "$work/match.qrp"
check_bad both-set 2 "QUORVEL_RECORD and QUORVEL_REPLAY are both set" "$work/match.qrp" QUORVEL_RECORD="$work/x.qrp"
check_bad capture 2 "\"every:x\" is neither a frame, every:<n> nor last" "$work/match.qrp" \
  QUORVEL_REPLAY_CAPTURE=every:x
# A recording that cannot be written: a folder, a FIFO (which would wait for a reader), a missing folder.
for target in "$work/folder.qrp" "$work/fifo.qrp" "$work/none/x.qrp"; do
  status=0
  said=$(cd "$work" && QUORVEL_BACKEND=headless QUORVEL_HEADLESS_SCRIPT="$work/match.script" QUORVEL_RECORD="$target" \
    timeout 60 "$vandrel" 2>&1) || status=$?
  [[ $status == 2 && $said == "quorvel host: QUORVEL_RECORD=$target cannot be written: "* && $(wc -l <<<"$said") == 1 ]] ||
    fail "recording into $target: status $status: $said"
done
fresh bad-program
status=0
said=$(cd "$work/bad-program" && QUORVEL_BACKEND=headless QUORVEL_REPLAY="$work/match.qrp" timeout 60 "$other" 2>&1) ||
  status=$?
[[ $status == 2 && $said == *"is a replay of vandrel, not of $(basename "$other")" ]] ||
  fail "another program's replay: status $status: $said"
echo "replay files: recorded, played, moved, cut short, killed and refused as they should be"
