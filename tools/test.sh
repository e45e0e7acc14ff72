#!/usr/bin/env bash
# Installs what is missing, then builds and runs every test twice: a normal
# build with warnings as errors, and one under AddressSanitizer and
# UndefinedBehaviorSanitizer, with the Debian package of the first checked between
# them; then the fuzzers beside the browser build, and the browser build's tests in
# Chromium.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs="$(nproc)"
# Each step says how long it took, and the end lists them all, so a slow step shows.
times=()
step_name=""
step_start=$SECONDS
step() {
  if [ -n "$step_name" ]; then
    local took=$((SECONDS - step_start))
    echo "-- $step_name: ${took} s"
    times+=("$(printf '%5d s  %s' "$took" "$step_name")")
  fi
  step_name="$1"
  step_start=$SECONDS
  [ -z "$step_name" ] || echo "== $step_name"
}
summary() {
  step ""
  echo "== step times (ctest and builds at -j$jobs)"
  printf '%s\n' "${times[@]}"
  echo "$(printf '%5d s' "$SECONDS")  in all"
}
trap summary EXIT
step "dependencies"
tools/deps.sh test
step "format"
tools/format-check.sh

run() {
  local dir="$1" name="$2"; shift 2
  step "$name build"
  cmake -S . -B "$dir" -DQV_WERROR=ON "$@" >/dev/null
  cmake --build "$dir" -j"$jobs"
  step "$name tests"
  # The window smoke test needs a display; Xvfb gives it one when none is set.
  (cd "$dir" && ctest --output-on-failure -j"$jobs" --timeout 600)
}

run build/test normal -DCMAKE_BUILD_TYPE=RelWithDebInfo
step "the Debian package of that build"
deb="$(tools/package.sh build/test)"
tools/package-check.sh "$deb"
step "the pictures' scripts still reach their screens"
shots="$(mktemp -d)"
tools/screenshots.sh build/test "$shots" >/dev/null
rm -rf "$shots"
# Mesa's driver keeps a few bytes it never frees (tools/lsan.supp names it); leaks in our
# code fail the unit tests and the window test alike.
ASAN_OPTIONS="detect_leaks=1" \
LSAN_OPTIONS="suppressions=$PWD/tools/lsan.supp" \
UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1" \
  run build/asan sanitized -DCMAKE_BUILD_TYPE=Debug -DQV_SANITIZE=ON -DQV_BENCH=OFF
step "configure without the tests"
# The option for builds without GoogleTest must keep configuring.
cmake -S . -B build/notests -DQV_TESTS=OFF -DQV_BENCH=OFF >/dev/null
# The fuzzers run 60 s each after the tests, whose window run keeps real time and must
# not share the machine with them; the browser build compiles beside them.
step "fuzzing, and the browser build"
tools/fuzz.sh 60 &
fuzzing=$!
# Built once at -O2; its store tests run under node, the page in Debian's Chromium.
tools/web.sh
wait "$fuzzing"
step "the browser build's tests"
(cd build/web-obj && ctest --output-on-failure --timeout 300)
(cd tests/web && npm ci --no-audit --no-fund --loglevel=error && npm test)
