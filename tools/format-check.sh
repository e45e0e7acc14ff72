#!/usr/bin/env bash
# Fails when a C++ source of the project is not laid out as .clang-format says.
# The files below were not yet formatted when the check came; reformatting them
# whole would have collided with work under way on them. Each leaves the list once
# formatted (clang-format -i FILE), and a new or edited file is formatted before it lands.
set -euo pipefail
cd "$(dirname "$0")/.."
not_yet=(
  ads/NoAdsTimestamp.cpp
  ads/NoAdsTodayOffer.cpp
  app/GameSession.cpp
  app/LayoutJson.cpp
  app/Script.cpp
  app/Script.h
  app/WindowRunner.cpp
  assets/Icons.cpp
  bench/IdleBench.cpp
  bench/StartupBench.cpp
  board/GameSaver.cpp
  fuzz/LeaderboardRowFuzz.cpp
  fuzz/TimestampFuzz.cpp
  platform/adnetworks/AdBehaviour.cpp
  platform/backends/glfw/GlRenderer.cpp
  platform/engine/ProcessMemory.cpp
  platform/engine/StartupTimeline.cpp
  platform/render/Font.cpp
  platform/storage/SqliteStore.cpp
  platform/ui/Alert.cpp
  platform/ui/Canvas.h
  platform/ui/RectTransform.h
  scenes/GameAds.cpp
  scenes/GamePanels.cpp
  scenes/ScreenKit.cpp
  scenes/ScreenKit.h
  services/StoredSettings.cpp
  tests/app/BackKeyTableTest.cpp
  tests/app/KeyboardFocusTest.cpp
  tests/app/KillResumeTest.cpp
  tests/app/LayoutAuditTest.cpp
  tests/app/RunnerTest.cpp
  tests/app/ScreenStates.h
  tests/board/GameSaverTest.cpp
  tests/platform/engine/ProcessMemoryTest.cpp
  tests/platform/engine/StartupTimelineTest.cpp
  tests/platform/render/MipChainTest.cpp
  tests/platform/services/FolderImageShareTest.cpp
  tests/platform/storage/GameServicesTablesTest.cpp
  tests/platform/storage/SqliteStoreOwnerTest.cpp
  tests/platform/storage/SqliteStoreTest.cpp
  tests/services/CoinManagerTest.cpp
  ui/SoundPanel.cpp
  ui/UIManager.cpp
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
