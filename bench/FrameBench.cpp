// One frame of the whole game scene on the headless backend in mid-game:
// every component's step, the sequences, the draw list and the audio pump.
#include <benchmark/benchmark.h>

#include <memory>

#include "app/AutoPlayer.h"
#include "app/GameSession.h"
#include "board/DotManager.h"
#include "core/GameManager.h"
#include "platform/backends/headless/HeadlessBackend.h"
#include "ui/UIManager.h"

namespace {

constexpr int WARM_UP_TURNS = 40;

/// A booted session whose built-in player has made some turns.
struct MidGame {
    std::unique_ptr<qv::GameSession> session;
    std::unique_ptr<qv::AutoPlayer> player;
    qv::HeadlessInput idle;

    explicit MidGame(std::uint64_t seed) {
        qv::UIManager::firstLoad = true;
        qv::Options options;
        options.seed = seed;
        session = std::make_unique<qv::GameSession>(options, true);
        session->engine.SetInputSource(&idle);
        session->Boot();
        session->Frame(qv::HEADLESS_FRAME_TIME);
        player = std::make_unique<qv::AutoPlayer>(*session, 1);
        session->engine.SetInputSource(player.get());
        while (player->Turns() < WARM_UP_TURNS && !player->Finished()) {
            session->Frame(qv::HEADLESS_FRAME_TIME);
        }
    }
    ~MidGame() {
        if (session) session->engine.SetInputSource(nullptr);
    }

    int BoardRings() const {
        int rings = 0;
        for (const auto& slot : session->Board()->dots) {
            if (slot) rings += static_cast<int>(slot->ChildCount());
        }
        return rings;
    }
};

/// The board holds rings and the player has stopped: a frame waiting for the next drag.
void BM_MidGameIdleFrame(benchmark::State& state) {
    MidGame game(3);
    game.session->engine.SetInputSource(&game.idle);
    for (int i = 0; i < 120; ++i)
        game.session->Frame(qv::HEADLESS_FRAME_TIME);
    if (game.session->Game()->gameOver) {
        state.SkipWithError("the game ended during the warm-up");
        return;
    }
    for (auto _ : state)
        game.session->Frame(qv::HEADLESS_FRAME_TIME);
    state.counters["boardRings"] = game.BoardRings();
}
BENCHMARK(BM_MidGameIdleFrame)->Unit(benchmark::kMicrosecond);

/// Frames while the player keeps dropping: drags, clearing, bursts and markers included.
void BM_MidGamePlayingFrame(benchmark::State& state) {
    auto game = std::make_unique<MidGame>(3);
    std::uint64_t seed = 3;
    int games = 0;
    for (auto _ : state) {
        if (game->player->Finished()) {
            state.PauseTiming();
            game = std::make_unique<MidGame>(++seed);
            ++games;
            state.ResumeTiming();
        }
        game->session->Frame(qv::HEADLESS_FRAME_TIME);
    }
    state.counters["boardRings"] = game->BoardRings();
    state.counters["restarts"] = games;
}
BENCHMARK(BM_MidGamePlayingFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
