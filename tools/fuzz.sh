#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs them all at once.
#   tools/fuzz.sh [SECONDS] [TARGET...]   (default: 60 s each, every target)
# Each target starts from its seed corpus in fuzz/corpus/<name>; what it learns stays in
# build/fuzz/corpus/<name>. A crash leaves its input in build/fuzz/crashes/: copy it into
# fuzz/corpus/<name> once fixed, and the build's corpus replay keeps it fixed.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-60}"
shift || true
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(script options settings timestamp savedgame leaderboard)

CC=clang-14 CXX=clang++-14 cmake -S fuzz -B build/fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build/fuzz -j"$(nproc)" >/dev/null

mkdir -p build/fuzz/crashes
pids=()
for t in "${targets[@]}"; do
  mkdir -p "build/fuzz/corpus/$t"
  # -rss_limit_mb and -timeout turn a memory blow-up or a hang into a reported failure.
  ASAN_OPTIONS="detect_leaks=1" UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1" \
    "build/fuzz/${t}_fuzz" "build/fuzz/corpus/$t" "fuzz/corpus/$t" \
      -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=65536 \
      -artifact_prefix="build/fuzz/crashes/$t-" -print_final_stats=1 \
      >"build/fuzz/$t.log" 2>&1 &
  pids+=($!)
done
failed=0
for i in "${!targets[@]}"; do
  t="${targets[$i]}"
  if wait "${pids[$i]}"; then
    echo "fuzz $t: $(grep -m1 -o 'stat::number_of_executed_units: *[0-9]*' "build/fuzz/$t.log" | grep -o '[0-9]*$') runs, no finding"
  else
    echo "fuzz $t: FAILED (build/fuzz/$t.log)"
    tail -n 40 "build/fuzz/$t.log"
    failed=1
  fi
done
exit "$failed"
