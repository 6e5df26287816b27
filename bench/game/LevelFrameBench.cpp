// Frame cost of a level scene at 1280x720: the whole frame (game, physics,
// navigation, UI and the GLES renderer, finished on the GPU) next to the 16.7 ms
// budget of a 60 fps phone. Run with SDL_VIDEODRIVER=offscreen for llvmpipe.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>

#include "app/Runtime.h"
#include "bench/BenchWorld.h"
#include "engine/render/Renderer.h"
#include "engine/scene/SceneManager.h"
#include "game/levels/EnterLevel.h"

namespace {

size_t componentCount(engine::World& w) {
    size_t n = 0;
    for (auto& o : w.objects()) n += o->components().size();
    return n;
}

void runFrames(benchmark::State& state, bool windowed) {
    auto w = bench::levelWorld(int(state.range(0)), windowed, 10);
    // Second argument 1: walk every component in each phase (the old frame), for the ratio.
    const bool every = state.range(1) != 0;
    w->setWalkEveryComponent(every);
    state.counters["components"] = double(componentCount(*w));
    auto* r = engine::renderer(*w);
    if (windowed && (!r || !r->hasGpu())) {
        state.SkipWithError("no GPU renderer (no display and no offscreen GL)");
        return;
    }
    if (r) r->setMeasureGpu(true);  // each frame waits for the GPU, so the time is the whole frame
    auto t0 = std::chrono::steady_clock::now();
    for (auto _ : state) w->step(1.f / 60.f);
    double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    double perFrame = state.iterations() ? ms / double(state.iterations()) : 0;
    state.counters["frame_ms"] = perFrame;
    state.counters["budget_ratio"] = perFrame / 16.7;  // share of a 60 fps frame
    if (r) {
        state.counters["draw_calls"] = r->stats().drawCalls;
        state.counters["triangles"] = r->stats().triangles;
    }
}

void BM_LevelFrame_Rendered(benchmark::State& state) {
    runFrames(state, true);
}
void BM_LevelFrame_Headless(benchmark::State& state) {
    runFrames(state, false);
}

}  // namespace

BENCHMARK(BM_LevelFrame_Rendered)
    ->ArgNames({"level", "every_component"})
    ->Args({2, 0})
    ->Args({15, 0})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(2.0);
BENCHMARK(BM_LevelFrame_Headless)
    ->ArgNames({"level", "every_component"})
    ->Args({2, 0})
    ->Args({2, 1})
    ->Args({15, 0})
    ->Args({15, 1})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(1.0);
BENCHMARK_MAIN();
