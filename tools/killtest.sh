#!/usr/bin/env bash
# Kills the game with SIGKILL while it plays, over and over, on one data folder.
#   tools/killtest.sh [KILLS] [BINARY] [SEED]   (default 50 kills; 1000 for a long run)
# A fifth of the kills fall in the first 30 ms (while the store opens or creates its
# file), the rest anywhere in the first 1.5 s of play. After each kill: the settings
# file passes SQLite's integrity check, the game opens it without an error line, and
# no value that only grows (the best score) went backwards.
set -uo pipefail
cd "$(dirname "$0")/.."
kills="${1:-50}"
game="${2:-build/test/app/quorvel}"
seed="${3:-$(date +%s)}"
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
  integrity="$(sqlite3 "file:$db?mode=ro" 'PRAGMA integrity_check' 2>&1)"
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
