#!/usr/bin/env bash
# Installs what is missing, builds the game and starts it. Extra arguments go to the game.
set -euo pipefail
cd "$(dirname "$0")/.."
# Only what playing needs: no tests (GoogleTest is not installed for play), no benchmarks.
tools/deps.sh play
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DQV_TESTS=OFF -DQV_BENCH=OFF >/dev/null
cmake --build build -j"$(nproc)" --target quorvel
exec build/app/quorvel "$@"
