#!/usr/bin/env bash
# Fails when a C++ source of the project is not laid out as .clang-format says.
set -euo pipefail
cd "$(dirname "$0")/.."
files=()
while IFS= read -r file; do
  files+=("$file")
done < <(if git rev-parse --git-dir >/dev/null 2>&1; then git ls-files '*.h' '*.cpp'
         else find . -path ./build -prune -o -path ./tests/web/node_modules -prune -o \
                -type f \( -name '*.h' -o -name '*.cpp' \) -print | sed 's|^\./||' | sort; fi)
clang-format --dry-run -Werror "${files[@]}"
echo "format check: ${#files[@]} files as .clang-format says"
