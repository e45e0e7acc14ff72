#!/usr/bin/env bash
# Runs a test program as an unprivileged user, so that tests of what
# permissions forbid (a read-only folder) run for real when CI is root.
# Not root: runs the program as it is. Root: copies it where any user may
# run it and starts it as "nobody" through setpriv, without a shell between.
set -euo pipefail
program="$1"; shift
if [ "$(id -u)" -ne 0 ]; then
  exec "$program" "$@"
fi
command -v setpriv >/dev/null || { echo "unprivileged.sh: setpriv is missing" >&2; exit 1; }
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
install -m 0755 "$program" "$scratch/"
# The leak checker's suppressions may sit where that user cannot read them.
if [[ "${LSAN_OPTIONS:-}" =~ suppressions=([^:]+) ]]; then
  install -m 0644 "${BASH_REMATCH[1]}" "$scratch/lsan.supp"
  LSAN_OPTIONS="${LSAN_OPTIONS/${BASH_REMATCH[1]}/$scratch/lsan.supp}"
  export LSAN_OPTIONS
fi
chmod 0755 "$scratch"
cd "$scratch"
setpriv --reuid=nobody --regid=nogroup --clear-groups -- "$scratch/$(basename "$program")" "$@"
