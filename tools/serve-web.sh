#!/usr/bin/env bash
# Serves the browser build (tools/web.sh builds it) on http://127.0.0.1:8080/; PORT=... to change.
set -euo pipefail
cd "$(dirname "$0")/.."
[ -f build/web/index.html ] || tools/web.sh
exec node tools/serve-web.js build/web "${PORT:-8080}"
