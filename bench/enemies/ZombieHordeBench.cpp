// Frame cost of a zombie horde: 50 and 200 zombies from the level's templates,
// placed by the benchmark past the spawners' cap of ten, chasing a player who
// cannot die, in Level_1. Whole frame, headless and rendered at 1280x720, next to
// the 16.7 ms budget of a 60 fps phone. Run with SDL_VIDEODRIVER=offscreen.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <ctime>

#include "app/Runtime.h"
#include "bench/BenchWorld.h"
#include "engine/navigation/NavMeshAgent.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Resources.h"
#include "engine/scene/SceneManager.h"
#include "game/core/GameController.h"
#include "game/enemies/ZombieBehaviour.h"
#include "game/levels/EnterLevel.h"
#include "game/player/PlayerHealth.h"
#include "game/weapons/IHealthCallbacks.h"

namespace {

double processCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) * 1e-6;
}

std::unique_ptr<engine::World> hordeWorld(int zombies, bool windowed) {
    auto w = bench::levelWorld(1, windowed, 0);
    auto* gc = GameController::_instance;
    auto* player = w->findWithTag("Player");
    for (int i = 0; i < 5; ++i) w->step(1.f / 60.f);
    // The player's own health, too deep for the horde to empty: the strikes land and play goes on.
    if (auto* ph = player->getComponent<Valtrik::PlayerHealth>()) ph->health = ph->maxHealth = 1000000000;
    gc->isReadyToStartLevel = true;
    gc->_gamestate = GameState::Gameplay;
    engine::Vec3 c = player->transform().position();
    for (int i = 0; i < zombies; ++i) {
        // Rings from 8 m out, so the horde arrives over the measured frames instead of all at once.
        float a = float(i) * 2.39996f, r = 8.f + 0.12f * float(i);
        engine::Vec3 at{c.x + r * std::cos(a), 0.f, c.z + r * std::sin(a)};
        auto* z = w->resources().instantiate("Enemies/Zombie" + std::to_string(1 + i % 3));
        if (!z) continue;
        z->transform().setPosition(at);
        if (auto* agent = z->getComponent<engine::NavMeshAgent>()) agent->warp(at);
    }
    for (int i = 0; i < 60; ++i) w->step(1.f / 60.f);  // grown in and walking
    return w;
}

void runFrames(benchmark::State& state, bool windowed) {
    auto w = hordeWorld(int(state.range(0)), windowed);
    auto* r = engine::renderer(*w);
    if (windowed && (!r || !r->hasGpu())) {
        state.SkipWithError("no GPU renderer (no display and no offscreen GL)");
        return;
    }
    if (r) r->setMeasureGpu(true);
    // BRIM_BENCH_SHOT=FILE.png writes the first measured frame's picture.
    if (const char* shot = std::getenv("BRIM_BENCH_SHOT"); shot && windowed && r) {
        w->step(1.f / 60.f);
        r->saveScreenshot(shot);
    }
    auto t0 = std::chrono::steady_clock::now();
    const double cpu0 = processCpuMs();
    double renderCpu = 0, renderGpu = 0;
    for (auto _ : state) {
        w->step(1.f / 60.f);
        if (r) renderCpu += r->stats().cpuMs, renderGpu += r->stats().gpuMs;
    }
    if (!GameController::_instance || GameController::_instance->_gamestate != GameState::Gameplay) {
        state.SkipWithError("play ended during the run: the frames measured are not a chase");
        return;
    }
    int striking = 0;
    for (auto* z : w->findObjectsOfType<ZombieBehaviour>()) striking += z->zombieReadyToFire;
    state.counters["striking"] = striking;
    double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    double perFrame = state.iterations() ? ms / double(state.iterations()) : 0;
    state.counters["frame_ms"] = perFrame;
    state.counters["budget_ratio"] = perFrame / 16.7;
    if (state.iterations()) {
        // Work done by every thread (llvmpipe's rasterisers too): steadier than
        // the wall clock on a shared machine.
        state.counters["process_cpu_ms"] = (processCpuMs() - cpu0) / double(state.iterations());
    }
    if (windowed && r && state.iterations()) {
        // Where the frame goes: building and submitting the picture, then waiting for llvmpipe.
        state.counters["render_cpu_ms"] = renderCpu / double(state.iterations());
        state.counters["render_gpu_ms"] = renderGpu / double(state.iterations());
        state.counters["draw_calls"] = r->stats().drawCalls;
        state.counters["triangles"] = r->stats().triangles;
        state.counters["meshes_drawn"] = r->stats().meshesDrawn;
    }
}

void BM_ZombieHorde_Headless(benchmark::State& state) {
    runFrames(state, false);
}
void BM_ZombieHorde_Rendered(benchmark::State& state) {
    runFrames(state, true);
}

}  // namespace

BENCHMARK(BM_ZombieHorde_Headless)
    ->Arg(50)
    ->Arg(200)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(1.0);
BENCHMARK(BM_ZombieHorde_Rendered)
    ->Arg(50)
    ->Arg(200)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(1.0);
BENCHMARK_MAIN();
