#!/usr/bin/env bash
# The window destroyed by another X client (as a window manager's kill does): the game
# must end by itself with status 0, as after its close button, and leave its settings
# file whole. Run under a display (tools/xvfb.sh); needs xdotool.
set -uo pipefail
game="$1"
data="$(mktemp -d)"
trap 'rm -rf "$data"' EXIT
XDG_DATA_HOME="$data" ALSOFT_DRIVERS=null "$game" --autoplay --size 540x960 &
pid=$!
window=""
for _ in $(seq 300); do
  window="$(xdotool search --pid "$pid" 2>/dev/null | head -n 1)"
  [ -n "$window" ] && break
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.1
done
if [ -z "$window" ]; then
  echo "no window appeared"; kill -9 "$pid" 2>/dev/null; exit 1
fi
# Let it play a little, so there is something to save.
sleep 2
xdotool windowclose "$window"
for _ in $(seq 100); do
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.1
done
if kill -0 "$pid" 2>/dev/null; then
  echo "still running 10 s after its window was destroyed"; kill -9 "$pid"; exit 1
fi
wait "$pid"
status=$?
[ "$status" -eq 0 ] || { echo "exited with status $status"; exit 1; }
[ -s "$data/quorvel/settings.db" ] || { echo "no settings file left"; exit 1; }
echo "ended by itself with status 0"
