// The window build under a display (Xvfb in the sandbox): time from start to
// the first frame on screen, and the CPU time of one drawn game frame.
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "app/GameSession.h"
#include "app/WindowApp.h"
#include "platform/backends/glfw/GlRenderer.h"
#include "ui/UIManager.h"

namespace {

bool HaveDisplay(benchmark::State& state) {
    if (std::getenv("DISPLAY") != nullptr) return true;
    state.SkipWithError("no DISPLAY (run under xvfb-run)");
    return false;
}

void BM_StartToFirstFrame(benchmark::State& state) {
    if (!HaveDisplay(state)) return;
    for (auto _ : state) {
        qv::UIManager::firstLoad = true;
        qv::WindowApp app;
        const std::string error = app.Open(qv::Options{});
        if (!error.empty()) {
            state.SkipWithError(error.c_str());
            return;
        }
        while (app.SecondsToFirstFrame() < 0.0 && app.Frame()) {
        }
        state.SetIterationTime(app.SecondsToFirstFrame());
        app.Close();
    }
}
BENCHMARK(BM_StartToFirstFrame)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

void BM_DrawnFrame(benchmark::State& state) {
    if (!HaveDisplay(state)) return;
    qv::UIManager::firstLoad = true;
    qv::Options options;
    options.autoplay = true;
    options.seed = 11;
    qv::WindowApp app;
    const std::string error = app.Open(options);
    if (!error.empty()) {
        state.SkipWithError(error.c_str());
        return;
    }
    // Into a game with rings on the board before measuring.
    for (int i = 0; i < 900 && app.Frame(); ++i) {
    }
    for (auto _ : state) {
        app.Renderer().Invalidate();
        app.Frame();
    }
    state.counters["drawn"] = static_cast<double>(app.Renderer().FramesDrawn());
    app.Close();
}
// Mesa draws on its own threads, so the whole process's CPU time is the cost.
BENCHMARK(BM_DrawnFrame)->MeasureProcessCPUTime()->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
