#!/usr/bin/env bash
# Installs the Debian 12 packages the build, the tests and the window need,
# skipping the ones already there. Uses sudo only when not root.
set -euo pipefail

packages=(
  cmake g++ make pkg-config
  libgtest-dev libgmock-dev libbenchmark-dev
  libsqlite3-dev libglfw3-dev libgles-dev libegl-dev libopenal-dev libstb-dev
  libgl1-mesa-dri libegl-mesa0
  fonts-comfortaa xvfb xauth xdotool libx11-dev sqlite3
  clang-14 libclang-rt-14-dev
  emscripten nodejs chromium
  redis-server libhiredis-dev libcpp-httplib-dev nlohmann-json3-dev
)
# A node.js from elsewhere brings its own npm, which Debian's npm package would conflict with.
command -v npm >/dev/null 2>&1 || packages+=(npm)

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
