#!/usr/bin/env bash
# Takes the pictures of the screens in docs/ from the scripts in tools/screens/,
# each in a fresh data folder so no stored best leaks in, drawn by the headless
# runner (the same scene and draw list as the window, in software).
#
# A script's header says what its screen is, and the run fails when the state
# at the end no longer shows it (a renamed button, a panel that moved):
#   # args: OPTIONS       extra options of the run (e.g. --ads off)
#   # screen: TEXT        the final state line holds TEXT
#   # absent: TEXT        ... and does not hold TEXT
#
# Usage: tools/screenshots.sh [BUILD_DIR] [OUT_DIR]   (defaults: build/test, docs)
# SHOT_SIZE=960x540 takes them at another screen shape.
set -euo pipefail
cd "$(dirname "$0")/.."
build="${1:-build/test}"
out="${2:-docs}"
size="${SHOT_SIZE:-540x960}"
mkdir -p "$out"
failed=0
for script in tools/screens/*.txt; do
  name="$(basename "$script" .txt)"
  data="$(mktemp -d)"
  read -r -a extra <<<"$(sed -n 's/^# args: //p' "$script" | tr '\n' ' ')"
  # In English whatever the machine's locale: a picture in another language says so in its script.
  state="$(LC_ALL=C.UTF-8 "$build/app/quorvel" --headless --size "$size" --seed 7 --data-dir "$data" \
    "${extra[@]}" --script "$script" --state --screenshot "$out/$name.png" | tail -n 1)" || {
    echo "$script: the run failed" >&2
    failed=1
  }
  rm -rf "$data"
  while IFS= read -r want; do
    if [[ "$state" != *"$want"* ]]; then
      echo "$script no longer reaches its screen: the state lacks $want" >&2
      failed=1
    fi
  done < <(sed -n 's/^# screen: //p' "$script")
  while IFS= read -r unwanted; do
    if [[ "$state" == *"$unwanted"* ]]; then
      echo "$script no longer reaches its screen: the state holds $unwanted" >&2
      failed=1
    fi
  done < <(sed -n 's/^# absent: //p' "$script")
  echo "$out/$name.png"
done
exit "$failed"
