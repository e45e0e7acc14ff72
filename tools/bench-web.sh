#!/usr/bin/env bash
# Measures the browser build's figures (first frame, first-visit bytes, idle CPU) in
# Debian's Chromium; builds first when build/web is missing. QV_BENCH_RUNS and
# QV_BENCH_IDLE_SECONDS shorten a trial run.
set -euo pipefail
cd "$(dirname "$0")/.."
[ -f build/web/index.html ] || tools/web.sh
(cd tests/web && npm ci --no-audit --no-fund --loglevel=error)
exec node bench/web/web-bench.mjs
