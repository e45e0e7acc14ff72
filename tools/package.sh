#!/usr/bin/env bash
# Builds the Debian package build/package/quorvel_VERSION_amd64.deb and prints its path
# (alone on standard output; the build talks on standard error).
#   tools/package.sh [BUILD_DIR]
# BUILD_DIR (default build/release, configured for a release build without tests when
# new) is built and packed as it is configured, so CI packs the build it has just tested.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/deps.sh package >&2
build="${1:-build/release}"
out="$PWD/build/package"
new=()
[ -f "$build/CMakeCache.txt" ] || new=(-DCMAKE_BUILD_TYPE=Release -DQV_TESTS=OFF -DQV_BENCH=OFF)
# Debian keeps games in /usr/games (this only changes where the install puts the program).
cmake -S . -B "$build" "${new[@]}" -DQV_INSTALL_BINDIR=games >/dev/null
cmake --build "$build" -j"${QV_JOBS:-$(nproc)}" >&2
# A package left from an older version would pass for this one.
rm -f "$out"/quorvel_*.deb
(cd "$build" && cpack -G DEB -B "$out" >/dev/null)
debs=("$out"/quorvel_*_amd64.deb)
[ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || { echo "package: cpack made no single .deb in $out" >&2; exit 1; }
echo "${debs[0]}"
