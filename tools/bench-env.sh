#!/usr/bin/env bash
# Runs a command inside a private desktop: its own Xvfb, a D-Bus session bus and a
# PulseAudio server with a null sink, the way the start-up and idle benchmarks are
# measured. Each helper is stopped by its own process id when the command ends.
#   tools/bench-env.sh COMMAND [ARGS...]
# The command sees DISPLAY, DBUS_SESSION_BUS_ADDRESS, PULSE_SERVER and
# QV_SOUND_SERVER_PID (the PulseAudio process, for the idle benchmark).
set -euo pipefail
[ $# -ge 1 ] || { echo "usage: $0 COMMAND [ARGS...]" >&2; exit 2; }

work="$(mktemp -d "${TMPDIR:-/tmp}/qv-bench.XXXXXX")"
pids=()
cleanup() {
  local pid
  for pid in "${pids[@]}"; do
    kill "$pid" 2>/dev/null || true
  done
  for pid in "${pids[@]}"; do
    wait "$pid" 2>/dev/null || true
  done
  rm -rf "$work"
}
trap cleanup EXIT

# Xvfb picks a free display and writes its number to the pipe.
exec 3> >(cat >"$work/display")
Xvfb -displayfd 3 -screen 0 1024x1280x24 -nolisten tcp -noreset >"$work/xvfb.log" 2>&1 &
pids+=($!)
exec 3>&-
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.05; done
[ -s "$work/display" ] || { echo "bench-env: Xvfb did not start" >&2; cat "$work/xvfb.log" >&2; exit 1; }
export DISPLAY=":$(head -n1 "$work/display")"

dbus-daemon --session --nofork --nopidfile --address="unix:path=$work/bus" \
  --print-address=4 4>"$work/bus-address" >"$work/dbus.log" 2>&1 &
pids+=($!)
for _ in $(seq 100); do [ -s "$work/bus-address" ] && break; sleep 0.05; done
export DBUS_SESSION_BUS_ADDRESS="unix:path=$work/bus"

# No user configuration: a null sink that suspends when idle, as a desktop's default
# setup does, and a socket in the work folder.
export PULSE_RUNTIME_PATH="$work/pulse" PULSE_STATE_PATH="$work/pulse" HOME="${HOME:-$work}"
mkdir -p "$work/pulse"
pulseaudio -n --daemonize=no --exit-idle-time=-1 --disable-shm=no --log-target=stderr \
  -L "module-null-sink sink_name=bench" -L "module-suspend-on-idle" \
  -L "module-native-protocol-unix socket=$work/pulse/native auth-anonymous=1" \
  >"$work/pulse.log" 2>&1 &
pids+=($!)
export QV_SOUND_SERVER_PID=$!
export PULSE_SERVER="unix:$work/pulse/native"
for _ in $(seq 100); do [ -S "$work/pulse/native" ] && break; sleep 0.05; done
[ -S "$work/pulse/native" ] || { echo "bench-env: PulseAudio did not start" >&2; cat "$work/pulse.log" >&2; exit 1; }

status=0
"$@" || status=$?
exit "$status"
