#!/usr/bin/env bash
# Autoplays many games in one run and samples its resident memory.
#   tools/soak.sh [GAMES] [BINARY] [--no-rss] [--full]
# GAMES (default 50) careless games (a few dozen turns each; --full plays the built-in
# player's best, about a thousand turns a game). The run must end with status 0, which
# under the sanitizers means no report. Unless --no-rss (sanitized builds, whose
# allocator holds freed memory back on purpose), the resident memory at the end may not
# exceed what it was early on by more than 5 % (at least 2 MB).
set -uo pipefail
cd "$(dirname "$0")/.."
games="${1:-50}"
game="${2:-build/test/app/quorvel}"
shift 2 2>/dev/null || shift $#
check_rss=1
style=(--careless)
for arg in "$@"; do
  case "$arg" in
    --no-rss) check_rss=0 ;;
    --full) style=() ;;
    *) echo "soak: unknown option $arg"; exit 2 ;;
  esac
done

data="$(mktemp -d)"
samples="$data/rss"
trap 'rm -rf "$data"' EXIT
start=$(date +%s%N)
"$game" --headless --autoplay "${style[@]}" --games "$games" --data-dir "$data/folder" \
  >"$data/out" 2>"$data/err" &
pid=$!
while kill -0 "$pid" 2>/dev/null; do
  awk '/^VmRSS:/ { print $2 }' "/proc/$pid/status" 2>/dev/null >>"$samples"
  sleep 0.1
done
wait "$pid"
status=$?
millis=$(( ($(date +%s%N) - start) / 1000000 ))
if [ "$status" -ne 0 ] || [ -s "$data/err" ]; then
  echo "soak: the run ended with status $status"
  head -c 4000 "$data/err"
  exit 1
fi
if ! grep -q "\"games\":$games," "$data/out"; then
  echo "soak: expected $games games, got: $(head -c 300 "$data/out")"
  exit 1
fi
count=$(wc -l <"$samples" 2>/dev/null || echo 0)
echo "soak: $games games in ${millis} ms, $count memory samples"
[ "$check_rss" -eq 1 ] || exit 0
if [ "$count" -lt 20 ]; then
  echo "soak: too short to judge the memory (need 20 samples); play more games"
  exit 0
fi
# Early: the highest sample of the second tenth (start-up done). Late: the last tenth.
read -r early late < <(awk -v n="$count" '
  { v[NR] = $1 }
  END {
    tenth = int(n / 10); if (tenth < 1) tenth = 1
    for (i = tenth + 1; i <= 2 * tenth; i++) if (v[i] > e) e = v[i]
    for (i = n - tenth + 1; i <= n; i++) if (v[i] > l) l = v[i]
    print e, l
  }' "$samples")
allowed=$(( early + (early / 20 > 2048 ? early / 20 : 2048) ))
echo "soak: resident memory early ${early} kB, late ${late} kB (allowed ${allowed} kB)"
if [ "$late" -gt "$allowed" ]; then
  echo "soak: resident memory grew"
  exit 1
fi
