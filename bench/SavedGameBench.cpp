// What keeping a game in progress costs: writing the save after each turn
// (capture and text, and the durable store's write), and reading it back at
// start, where putting the random generator back replays its draws.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "board/GameSaver.h"
#include "core/SavedGame.h"
#include "platform/engine/Log.h"
#include "platform/engine/Random.h"
#include "platform/storage/SqliteStore.h"

namespace {

qv::SavedGame MidGame() {
    using qv::RingType;
    qv::SavedGame game;
    for (std::size_t i = 0; i < game.slots.size(); ++i) {
        game.slots[i] = {{RingType::BIG_RING, static_cast<int>(i % 7)},
                         {RingType::SMALL_RING, static_cast<int>((i + 3) % 7)}};
    }
    game.holder = {{RingType::NORMAL_RING, 2}};
    game.score = 420;
    game.colorCount = 6;
    game.colorStep = 270;
    game.randomState = "12345 250000";
    return game;
}

void BM_SaveText(benchmark::State& state) {
    const qv::SavedGame game = MidGame();
    for (auto _ : state)
        benchmark::DoNotOptimize(game.Encode());
}
BENCHMARK(BM_SaveText);

void BM_ReadAndCheckSave(benchmark::State& state) {
    const std::string text = MidGame().Encode();
    for (auto _ : state) {
        std::string why;
        auto game = qv::SavedGame::Decode(text, why);
        benchmark::DoNotOptimize(game->Misfit(7));
    }
}
BENCHMARK(BM_ReadAndCheckSave);

// The store write each turn adds: one committed row.
void BM_DurableSaveWrite(benchmark::State& state) {
    const auto folder = std::filesystem::temp_directory_path() / "quorvel-bench-save";
    std::filesystem::create_directories(folder);
    qv::Log log;
    auto store = qv::SqliteStore::Open((folder / "settings.db").string(), log);
    const std::string text = MidGame().Encode();
    for (auto _ : state)
        store->SetString(qv::GameSaver::SAVED_GAME_KEY, text);
    store.reset();
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_DurableSaveWrite)->Unit(benchmark::kMicrosecond);

// Restoring "seed draws" replays the draws: the cost grows with the draws made.
void BM_RestoreGenerator(benchmark::State& state) {
    const std::string text = "7 " + std::to_string(state.range(0));
    qv::Random random;
    for (auto _ : state)
        benchmark::DoNotOptimize(random.SetState(text));
}
BENCHMARK(BM_RestoreGenerator)
    ->Arg(10'000)
    ->Arg(1'000'000)
    ->Arg(static_cast<long>(qv::Random::MAX_RESTORED_DRAWS))
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
