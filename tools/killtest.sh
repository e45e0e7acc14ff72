#!/usr/bin/env bash
# Kills the game with SIGKILL while it plays, over and over, on one data folder.
#   tools/killtest.sh [KILLS] [BINARY] [SEED] [STEP]
#   (default 50 kills, and every frame of the turns' windows; 1000 for a long run)
# A fifth of the kills fall in the first 30 ms (while the store opens or creates its
# file), the rest anywhere in the first 1.5 s of play. After each kill: the settings
# file passes SQLite's integrity check, the game opens it without an error line, and
# no value that only grows (the best score) went backwards.
# Then the turn's moments: a ring change and a clearing drop are killed at every frame
# of their window, and Continue must give the coins, best score, score, board and
# holder of the uninterrupted game before the turn or after it. With STEP above 1 only
# every STEP-th frame is killed, from a phase that the seed picks, so that repeated runs
# reach every frame.
set -uo pipefail
cd "$(dirname "$0")/.."
kills="${1:-50}"
game="${2:-build/test/app/quorvel}"
seed="${3:-$(date +%s)}"
step="${4:-1}"
RANDOM=$seed
command -v sqlite3 >/dev/null || { echo "killtest: needs sqlite3"; exit 2; }
data="$(mktemp -d)"
trap 'rm -rf "$data"' EXIT
db="$data/settings.db"
best=0
echo "killtest: $kills kills, seed $seed"
for ((i = 1; i <= kills; i++)); do
  if ((i % 5 == 1)); then
    delay_us=$((RANDOM % 30000))
  else
    delay_us=$(((RANDOM * 32768 + RANDOM) % 1500000))
  fi
  # Each run plays from its own seed so the games differ.
  "$game" --headless --autoplay --games 1000 --seed "$((seed + i))" --data-dir "$data" \
    >/dev/null 2>"$data/play.err" &
  pid=$!
  sleep "$(printf '%d.%06d' $((delay_us / 1000000)) $((delay_us % 1000000)))"
  kill -KILL "$pid" 2>/dev/null
  wait "$pid" 2>/dev/null
  fail() {
    echo "killtest: after kill $i (${delay_us} us): $*"
    exit 1
  }
  [ ! -s "$data/play.err" ] || fail "the killed run logged: $(head -c 500 "$data/play.err")"
  # A kill before the file was made leaves nothing to check yet.
  [ -e "$db" ] || continue
  # Opened for writing, as the game opens it: a read-only open cannot recover the log a
  # kill left, and answers "attempt to write a readonly database".
  integrity="$(sqlite3 "$db" 'PRAGMA integrity_check' 2>&1)"
  [ "$integrity" = "ok" ] || fail "integrity check: $integrity"
  if ls "$data" | grep -q damaged; then fail "a file was moved aside: $(ls "$data")"; fi
  # Opening it as the game does: one frame, nothing on standard error.
  "$game" --headless --frames 1 --data-dir "$data" >/dev/null 2>"$data/open.err" ||
    fail "the game could not start on the folder"
  [ ! -s "$data/open.err" ] || fail "opening logged: $(head -c 500 "$data/open.err")"
  now="$(sqlite3 "file:$db?mode=ro" "SELECT value FROM kv WHERE key = 'HIGHSCORE'" 2>&1)"
  now="${now:-0}"
  [[ "$now" =~ ^[0-9]+$ ]] || fail "HIGHSCORE reads '$now'"
  ((now >= best)) || fail "the best score went back from $best to $now"
  best=$now
done
echo "killtest: $kills kills, the file stayed whole; best score $best"

# The counters and the board of a state line, for comparing two runs.
essentials() { sed -nE 's/.*("score":.*),"positions".*/\1/p'; }
# A board about to clear six rings of colour 1 on the top line (score and two coins).
start='play
wait 40
setup slot 0 BIG 1 NORMAL 1
setup slot 1 BIG 1 NORMAL 1
setup slot 5 SMALL 2
setup holder BIG 1 NORMAL 1
wait 2'
window=70
moments=0
for turn in "click HandleChangeRingButton" "drop 2"; do
  rm -rf "$data/turn" && mkdir "$data/turn"
  states="$(printf '%s\nstate\n%s\nwait %d\nstate\n' "$start" "$turn" "$window" |
    "$game" --headless --data-dir "$data/turn" --script - 2>&1 | essentials)"
  before="$(sed -n 1p <<<"$states")"
  after="$(sed -n 2p <<<"$states")"
  [ -n "$before" ] && [ -n "$after" ] && [ "$before" != "$after" ] ||
    { echo "killtest: '$turn' did not play: $states"; exit 1; }
  for ((frame = seed % step; frame <= window; frame += step)); do
    rm -rf "$data/turn" && mkdir "$data/turn"
    # In a subshell, so the shell's own "Killed" line stays out of the output.
    (printf '%s\n%s\nwait %d\nkill\n' "$start" "$turn" "$frame" |
      "$game" --headless --data-dir "$data/turn" --script - >/dev/null 2>&1) 2>/dev/null
    resumed="$(printf 'wait 2\nclick Continue\nwait %d\nstate\n' "$window" |
      "$game" --headless --data-dir "$data/turn" --script - 2>&1 | essentials)"
    if [ "$resumed" != "$before" ] && [ "$resumed" != "$after" ]; then
      echo "killtest: '$turn' killed $frame frames in resumed as"
      echo "  $resumed"
      echo "before the turn"
      echo "  $before"
      echo "after it"
      echo "  $after"
      exit 1
    fi
    moments=$((moments + 1))
  done
done
echo "killtest: $moments kills within a ring change and a clearing drop resumed before or after the turn"
