#!/usr/bin/env bash
# Takes the window screenshots of the screens in docs/ from the scripts in
# tools/screens/, each in a fresh data folder so no stored best leaks in.
# Usage: tools/screenshots.sh [BUILD_DIR] (default build/test)
set -euo pipefail
cd "$(dirname "$0")/.."
build="${1:-build/test}"
for script in tools/screens/*.txt; do
  name="$(basename "$script" .txt)"
  data="$(mktemp -d)"
  ALSOFT_DRIVERS=null xvfb-run -a -s "-screen 0 1024x1280x24" \
    "$build/app/quorvel" --size 540x960 --seed 7 --data-dir "$data" \
    --script "$script" --screenshot "docs/$name.png"
  rm -rf "$data"
  echo "docs/$name.png"
done
