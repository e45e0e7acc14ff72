#!/usr/bin/env bash
# Installs the Debian 12 packages one purpose needs, skipping the ones already there.
#   tools/deps.sh play    the compiler, CMake and what the window build links (tools/play.sh)
#   tools/deps.sh web     what the browser build needs (tools/web.sh)
#   tools/deps.sh package the play list and what builds and checks the .deb (tools/package.sh)
#   tools/deps.sh test    everything the tests use, every list below (tools/test.sh);
#                         also what a bare tools/deps.sh installs, as it always has
#   tools/deps.sh --list PURPOSE   prints the list instead of installing it
# Uses sudo only when not root. A new package goes in the one list below that says
# what it is for; `test` takes every list, so nothing needs adding twice.
set -euo pipefail

# Building at all: the compiler, CMake, and msgfmt for the translations (po/).
build=(cmake g++ make pkg-config gettext)
# What the window build links and draws with: the settings file, the window, GL ES and its
# Mesa drivers, sound, the image and font readers, and the interface font.
window=(
  libsqlite3-dev libglfw3-dev libgles-dev libegl-dev libopenal-dev libpulse-dev libstb-dev
  libx11-dev
  libgl1-mesa-dri libegl-mesa0
  fonts-comfortaa
)
# The score service and the game's client of it: HTTP, Redis's client library, JSON.
scores=(libcpp-httplib-dev libhiredis-dev nlohmann-json3-dev)
# The browser build: Debian's emscripten, and node for its optimiser, the icons and the
# local server.
web=(emscripten nodejs)
# The unit tests, the benchmarks, and the whole-program runs (virtual display, window
# driving, a small window manager to cover and iconify the window under, the settings
# file read from outside, a sound server with a null sink and its recorder for the sound
# output's tests).
tests=(libgtest-dev libgmock-dev libbenchmark-dev xvfb xauth xdotool twm sqlite3 pulseaudio
       pulseaudio-utils)
# The score service's tests and bench start a Redis of their own.
service_tests=(redis-server)
# The format check of the C++ sources (tools/format-check.sh).
formatting=(clang-format)
# The fuzzers: clang with libFuzzer and the sanitizers' runtime.
fuzzing=(clang-14 libclang-rt-14-dev)
# The browser build's tests: its page in Chromium, its store tests under npm's test runner.
web_tests=(chromium)
# The Debian package's build and checks (tools/package.sh, tools/package-check.sh, which
# also opens the unpacked game's window on a virtual display).
packaging=(dpkg-dev lintian appstream desktop-file-utils xvfb xauth)

purpose="${1:-test}"
list_only=0
if [ "$purpose" = "--list" ]; then
  list_only=1
  purpose="${2:-test}"
fi
case "$purpose" in
  play) packages=("${build[@]}" "${window[@]}" "${scores[@]}") ;;
  web) packages=("${build[@]}" "${web[@]}") ;;
  package) packages=("${build[@]}" "${window[@]}" "${scores[@]}" "${packaging[@]}") ;;
  test)
    packages=("${build[@]}" "${window[@]}" "${scores[@]}" "${web[@]}" "${tests[@]}"
              "${service_tests[@]}" "${fuzzing[@]}" "${web_tests[@]}" "${packaging[@]}"
              "${formatting[@]}")
    ;;
  *)
    echo "usage: tools/deps.sh [--list] play|web|package|test" >&2
    exit 2
    ;;
esac
if [ "$purpose" = "test" ]; then
  # A node.js from elsewhere brings its own npm, which Debian's npm package would conflict with.
  command -v npm >/dev/null 2>&1 || packages+=(npm)
fi
if [ "$list_only" = 1 ]; then
  printf '%s\n' "${packages[@]}"
  exit 0
fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

as_root=()
[ "$(id -u)" -eq 0 ] || as_root=(sudo)
echo "installing: ${missing[*]}"
"${as_root[@]}" apt-get -o DPkg::Lock::Timeout=600 update -qq
DEBIAN_FRONTEND=noninteractive "${as_root[@]}" apt-get -o DPkg::Lock::Timeout=600 install -y -qq "${missing[@]}"
