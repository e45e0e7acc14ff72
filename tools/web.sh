#!/usr/bin/env bash
# Builds the browser version into build/web/ with Debian's emscripten:
#   tools/web.sh            build (the page, its program, icons, manifest, offline cache)
#   tools/web.sh --serve    build, then serve it on http://127.0.0.1:8080/ (PORT=... to change)
# The same sources as the desktop game; cmake/Web.cmake says what is left out.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/deps.sh web
serve=0
[ "${1:-}" = "--serve" ] && serve=1

obj=build/web-obj
out=build/web
# emscripten's JavaScript optimiser needs acorn, which Debian keeps here.
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}
emcmake cmake -S . -B "$obj" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$obj" -j"$(nproc)"

rm -rf "$out"
mkdir -p "$out"
page=platform/backends/web/page
cp "$obj/quorvel.js" "$obj/quorvel.wasm" "$page/index.html" "$page/manifest.webmanifest" "$out/"
node "$obj/quorvel_icons.js" "$out"
# The offline cache is named after the build, so a new build replaces the old copy.
version="$(cat "$out"/* | sha1sum | cut -c1-12)"
sed "s/@BUILD_VERSION@/$version/" "$page/sw.js" >"$out/sw.js"
echo "built $out (version $version)"

if [ "$serve" = 1 ]; then
  exec node tools/serve-web.js "$out" "${PORT:-8080}"
fi
