// The software picture of a mid-game frame, as a headless game over captures
// it and as --headless --screenshot writes it: full size and a half.
#include <benchmark/benchmark.h>

#include <memory>

#include "app/AutoPlayer.h"
#include "app/GameSession.h"
#include "platform/backends/headless/HeadlessBackend.h"
#include "platform/backends/headless/HeadlessScreenCapture.h"
#include "ui/UIManager.h"

namespace {

/// A booted session with a few turns played and one capture made (the font is baked).
std::unique_ptr<qv::GameSession> MidGame(qv::HeadlessInput& idle) {
    qv::UIManager::firstLoad = true;
    auto session = std::make_unique<qv::GameSession>(qv::Options{}, true);
    session->engine.SetInputSource(&idle);
    session->Boot();
    qv::AutoPlayer player(*session, 1);
    session->engine.SetInputSource(&player);
    while (player.Turns() < 30 && !player.Finished())
        session->Frame(qv::HEADLESS_FRAME_TIME);
    session->engine.SetInputSource(&idle);
    session->Frame(qv::HEADLESS_FRAME_TIME);
    session->HeadlessCapture().CaptureScreen();
    return session;
}

void BM_CaptureMidGame(benchmark::State& state) {
    qv::HeadlessInput idle;
    auto session = MidGame(idle);
    session->HeadlessCapture().scale = static_cast<float>(state.range(0)) / 100.0f;
    for (auto _ : state) {
        auto image = session->HeadlessCapture().CaptureScreen();
        benchmark::DoNotOptimize(image);
    }
    session->engine.SetInputSource(nullptr);
}
BENCHMARK(BM_CaptureMidGame)->Arg(100)->Arg(50)->Unit(benchmark::kMillisecond);

/// The first capture of a session registers the font's atlas (the font itself is baked once
/// per process, by the first session that captures).
void BM_FirstCaptureOfASession(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        qv::HeadlessInput idle;
        qv::UIManager::firstLoad = true;
        auto session = std::make_unique<qv::GameSession>(qv::Options{}, true);
        session->engine.SetInputSource(&idle);
        session->Boot();
        session->Frame(qv::HEADLESS_FRAME_TIME);
        state.ResumeTiming();
        auto image = session->HeadlessCapture().CaptureScreen();
        benchmark::DoNotOptimize(image);
        state.PauseTiming();
        session->engine.SetInputSource(nullptr);
        session.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_FirstCaptureOfASession)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

BENCHMARK_MAIN();
