#!/usr/bin/env bash
# Fails when a C++ source of the project is not laid out as .clang-format says.
# The files below were not yet formatted when the check came; reformatting them
# whole would have collided with work under way. Each leaves the list once formatted.
set -euo pipefail
cd "$(dirname "$0")/.."
not_yet=(
  app/GameSession.cpp
  assets/Icons.cpp
  fuzz/TimestampFuzz.cpp
  platform/ui/Canvas.h
  platform/ui/RectTransform.h
  scenes/ScreenKit.cpp
  scenes/ScreenKit.h
  tests/app/RunnerTest.cpp
  ui/SettingsController.cpp
  ui/SoundPanel.cpp
)
files=()
while IFS= read -r file; do
  skip=0
  for pending in "${not_yet[@]}"; do
    [ "$file" = "$pending" ] && skip=1 && break
  done
  [ "$skip" = 0 ] && files+=("$file")
done < <(if git rev-parse --git-dir >/dev/null 2>&1; then git ls-files '*.h' '*.cpp'
         else find . -path ./build -prune -o -path ./tests/web/node_modules -prune -o \
                -type f \( -name '*.h' -o -name '*.cpp' \) -print | sed 's|^\./||' | sort; fi)
clang-format --dry-run -Werror "${files[@]}"
echo "format check: ${#files[@]} files as .clang-format says (${#not_yet[@]} not yet formatted)"
