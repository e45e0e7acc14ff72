// A whole game played by the built-in player to game over on the headless
// runner's path: boot, menu, every turn, the end. Time per game, with the
// game's frames and turns as counters.
#include <benchmark/benchmark.h>

#include "app/AutoPlayer.h"
#include "app/GameSession.h"
#include "platform/backends/headless/HeadlessBackend.h"
#include "ui/UIManager.h"

namespace {

void BM_WholeGame(benchmark::State& state) {
    const auto seed = static_cast<std::uint64_t>(state.range(0));
    double frames = 0.0;
    double turns = 0.0;
    double score = 0.0;
    for (auto _ : state) {
        qv::UIManager::firstLoad = true;
        qv::Options options;
        options.seed = seed;
        qv::GameSession session(options, true);
        qv::HeadlessInput idle;
        session.engine.SetInputSource(&idle);
        session.Boot();
        session.Frame(qv::HEADLESS_FRAME_TIME);
        qv::AutoPlayer player(session, 1);
        session.engine.SetInputSource(&player);
        while (!player.Finished())
            session.Frame(qv::HEADLESS_FRAME_TIME);
        session.engine.SetInputSource(nullptr);
        frames = static_cast<double>(session.engine.time.frameCount);
        turns = player.Turns();
        score = player.Scores().empty() ? 0.0 : player.Scores().front();
    }
    // One seed always plays the same game, so the last one stands for all.
    state.counters["frames"] = frames;
    state.counters["turns"] = turns;
    state.counters["score"] = score;
    state.counters["frameRate"] = benchmark::Counter(
        frames * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
// Seeds with a short, a middling and a long game (as the scene plays now).
BENCHMARK(BM_WholeGame)->Arg(29)->Arg(1)->Arg(5)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
