// Start-up and entering a level, headless, against the 150 ms a player waits
// at most: the world made on a fresh settings file, the map scene loaded and its
// first frame stepped; then, from the map, a level entered and its first frame.
// "share_of_150ms" is the figure to quote (medians over interleaved repetitions).
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "app/Runtime.h"
#include "engine/scene/SceneManager.h"
#include "game/levels/EnterLevel.h"

namespace {

using Clock = std::chrono::steady_clock;

std::string freshDataDir() {
    static int n = 0;
    auto dir = std::filesystem::temp_directory_path() / ("brim-startup-bench-" + std::to_string(++n));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir.string();
}

std::unique_ptr<engine::World> startWorld(const std::string& dataDir) {
    runtime::Options o;
    o.headless = true;
    o.dataDir = dataDir;  // the SQLite store a player's first launch makes
    return runtime::createWorld(std::move(o));
}

// A timed step of a fresh install, the world made before it (untimed) when `made`.
template <class Timed>
double timedOnFreshInstall(benchmark::State& state, bool made, Timed&& timed) {
    double ms = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const std::string dir = freshDataDir();
        std::unique_ptr<engine::World> w;
        if (made) {
            w = startWorld(dir);
            w->settings().setInt("tutorial", 0);
            w->scenes().loadSceneNow("LevelMap");
            w->step(1.f / 60.f);
        }
        state.ResumeTiming();
        auto t0 = Clock::now();
        timed(dir, w);
        ms += std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
        state.PauseTiming();
        w.reset();
        std::filesystem::remove_all(dir);
        state.ResumeTiming();
    }
    return ms / double(state.iterations());
}

void BM_StartToMapFirstFrame(benchmark::State& state) {
    double ms =
        timedOnFreshInstall(state, false, [](const std::string& dir, std::unique_ptr<engine::World>& w) {
            w = startWorld(dir);
            w->scenes().loadSceneNow("LevelMap");
            w->step(1.f / 60.f);
        });
    state.counters["share_of_150ms"] = ms / 150.0;
}

void BM_EnterLevelFirstFrame(benchmark::State& state) {
    const int level = int(state.range(0));
    double ms =
        timedOnFreshInstall(state, true, [level](const std::string&, std::unique_ptr<engine::World>& w) {
            enterLevel(*w, level);
            w->step(1.f / 60.f);
        });
    state.counters["share_of_150ms"] = ms / 150.0;
}

}  // namespace

BENCHMARK(BM_StartToMapFirstFrame)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_EnterLevelFirstFrame)->Arg(1)->Arg(7)->Arg(13)->Unit(benchmark::kMillisecond)->Iterations(10);

BENCHMARK_MAIN();
