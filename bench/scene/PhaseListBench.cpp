// One frame of a world of 1,000 components, most of which (renderers,
// colliders, holders of data) have no per-frame method, walked through the
// per-phase lists (every_component=0) or by visiting every component in each
// phase as the world used to (every_component=1). Compare the two medians:
//   scene_bench --benchmark_enable_random_interleaving=true --benchmark_repetitions=9
#include <benchmark/benchmark.h>

#include "engine/World.h"

namespace {

struct Quiet : engine::Component {
    int value = 0;
};
struct Ticker : engine::Component {
    int frames = 0;
    void update() override { ++frames; }
};
struct Follower : engine::Component {
    int frames = 0;
    void lateUpdate() override { ++frames; }
};

void BM_WorldStep1000Components(benchmark::State& state) {
    const bool every = state.range(0) != 0;
    const int busy = int(state.range(1));  // components with an update (and as many with a late update)
    engine::World w;
    w.setWalkEveryComponent(every);
    for (int i = 0; i < 1000; ++i) {
        auto& g = w.createObject("o" + std::to_string(i));
        if (i < busy)
            g.addComponent<Ticker>();
        else if (i < 2 * busy)
            g.addComponent<Follower>();
        else
            g.addComponent<Quiet>();
    }
    w.step(1.f / 60.f);
    for (auto _ : state) w.step(1.f / 60.f);
    state.counters["every_component"] = every;
}

}  // namespace

BENCHMARK(BM_WorldStep1000Components)
    ->ArgNames({"every_component", "busy"})
    ->Args({0, 50})
    ->Args({1, 50})
    ->Args({0, 250})
    ->Args({1, 250})
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
