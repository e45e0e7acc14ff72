#!/usr/bin/env bash
# The game's window on a still menu, under a small window manager and no compositor:
# covered by a dragged window and uncovered, then iconified and restored, it must show
# its own picture again each time, not what lay over it. Run under a display
# (tools/xvfb.sh):
#   redrawn_after_expose.sh GAME EXPOSE_CHECK
set -uo pipefail
game="$1"
check="$2"
work="$(mktemp -d)"
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null; done
  wait 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
# Placed where they ask, or anywhere: the default asks a person to place each window.
printf 'RandomPlacement\nUsePPosition "on"\nNoGrabServer\n' >"$work/twmrc"
twm -f "$work/twmrc" >"$work/twm.log" 2>&1 &
pids+=($!)
ALSOFT_DRIVERS=null "$game" --data-dir "$work/data" --size 540x960 &
pid=$!
pids+=("$pid")
window=""
for _ in $(seq 300); do
  window="$(xdotool search --pid "$pid" 2>/dev/null | head -n 1)"
  [ -n "$window" ] && break
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.1
done
if [ -z "$window" ]; then
  echo "no window appeared"; exit 1
fi
"$check" "$window"
