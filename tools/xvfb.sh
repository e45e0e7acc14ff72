#!/usr/bin/env bash
# Runs a command under a virtual display of its own:
#   tools/xvfb.sh "-screen 0 1024x1280x24" COMMAND [ARGS...]
# The X server picks a free display number itself (-displayfd) and holds it from the
# moment it answers, so runs started together (several builds on one machine, each
# with its own test runner) never meet on one display as two picks of a number could.
set -uo pipefail
screen="$1"
shift
fifo_dir="$(mktemp -d)"
trap 'rm -rf "$fifo_dir"' EXIT
mkfifo "$fifo_dir/display"
# shellcheck disable=SC2086 # the screen settings are separate words
Xvfb -displayfd 3 -nolisten tcp $screen 3>"$fifo_dir/display" 2>"$fifo_dir/xvfb.err" &
server=$!
display=""
# The server writes its number once it accepts clients; no number means it failed.
read -r -t 30 display <"$fifo_dir/display"
if [ -z "$display" ]; then
  echo "xvfb.sh: the virtual display did not start: $(head -c 500 "$fifo_dir/xvfb.err")" >&2
  kill "$server" 2>/dev/null
  exit 1
fi
DISPLAY=":$display" "$@"
status=$?
kill "$server" 2>/dev/null
wait "$server" 2>/dev/null
exit "$status"
