#!/usr/bin/env bash
# Installs what is missing, then builds and runs every test twice: a normal
# build with warnings as errors, and one under AddressSanitizer and
# UndefinedBehaviorSanitizer; then the fuzzers.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/deps.sh
jobs="$(nproc)"

run() {
  local dir="$1"; shift
  cmake -S . -B "$dir" -DQV_WERROR=ON "$@" >/dev/null
  cmake --build "$dir" -j"$jobs"
  # The window smoke test needs a display; Xvfb gives it one when none is set.
  (cd "$dir" && ctest --output-on-failure -j"$jobs" --timeout 600)
}

echo "== normal build"
run build/test -DCMAKE_BUILD_TYPE=RelWithDebInfo
echo "== sanitized build"
# Mesa's driver keeps a few bytes it never frees (tools/lsan.supp names it); leaks in our
# code fail the unit tests and the window test alike.
ASAN_OPTIONS="detect_leaks=1" \
LSAN_OPTIONS="suppressions=$PWD/tools/lsan.supp" \
UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1" \
  run build/asan -DCMAKE_BUILD_TYPE=Debug -DQV_SANITIZE=ON -DQV_BENCH=OFF
echo "== configure without the tests"
# The option for builds without GoogleTest must keep configuring.
cmake -S . -B build/notests -DQV_TESTS=OFF -DQV_BENCH=OFF >/dev/null
# All at once, 60 s each; after the tests, whose window run keeps real time and must
# not share the machine with them.
echo "== fuzzing"
tools/fuzz.sh 60
