// Our navigation layer next to the bare Detour calls it wraps, in one run:
// a crowd step with 10, 100 and 1000 agents (ours: the service's frameUpdate,
// transform sync included; raw: dtCrowd::update alone) and a path query across
// a 100 m map. The run ends with the ours/raw ratio of each pair.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "backends/recast/RecastBaseline.h"
#include "backends/recast/RecastNavigation.h"
#include "engine/World.h"
#include "engine/core/Random.h"
#include "engine/navigation/NavigationService.h"

namespace {

using engine::Vec3;

// Times crowd steps, path queries and mesh bakes on one generated level. setup() builds the level
// and its agent points once per agent count, and both halves of a pair read that same data, so
// their times differ by the code under test and not by the scene. Each crowd benchmark bakes, adds
// its agents, runs some untimed frames and then times one update per iteration. RatioReporter
// stores the times by benchmark name while the runs go by and divides the pairs at the end, so a
// pair is matched purely by its name.
constexpr float kDt = 1.f / 60.f;
// 240 frames at 1/60 s are 4 simulated seconds, so a run of 2400 iterations changes targets 10
// times and one of 480 changes them twice.
constexpr int kRetargetEvery = 240;  // frames between new destinations for every agent
constexpr int kTargetSets = 4;

// A 100 x 100 m level: the floor, a grid of crates and a few long walls.
engine::TriangleSoup levelSoup() {
    engine::TriangleSoup soup;
    // The box is 1 m thick and centred at y = -0.5, which puts the walking surface at y = 0, the
    // height floorPoint checks for.
    engine::appendBox(soup, {0, -0.5f, 0}, {100, 1, 100});
    // The parity test keeps 25 of the 49 grid cells in a chequerboard, with the offsets 3 and -2
    // shifting it off the map's centre. Crates are 2 m high and centred at y = 1, so they stand on
    // the floor.
    for (int i = -3; i <= 3; ++i)
        for (int j = -3; j <= 3; ++j)
            if ((i + j) % 2 == 0) engine::appendBox(soup, {i * 13.f + 3.f, 1, j * 13.f - 2.f}, {4, 2, 4});
    // The walls leave their ends open, so there is a way round each: this one spans z from -10 to
    // 30, the next one z from -30 to 10.
    engine::appendBox(soup, {-20, 1.5f, 10}, {1, 3, 40});
    engine::appendBox(soup, {20, 1.5f, -10}, {1, 3, 40});
    engine::appendBox(soup, {0, 1.5f, 30}, {50, 3, 1});
    engine::appendBox(soup, {0, 1.5f, -30}, {50, 3, 1});
    return soup;
}

struct Setup {
    engine::TriangleSoup soup;
    std::vector<Vec3> starts;
    std::vector<std::vector<Vec3>> targets;  // kTargetSets sets of one target per agent
};

// Seeded floor points, shared by both sides so they walk the same crowd.
const Setup& setup(int agents) {
    // A std::map keeps its elements in place when others are inserted, so a reference returned for
    // 10 agents stays valid after the entry for 100 is added.
    static std::map<int, Setup> cache;
    auto it = cache.find(agents);
    if (it != cache.end()) return it->second;
    Setup s;
    s.soup = levelSoup();
    // This world exists just to bake the mesh and sample points from it. It is gone when the
    // function returns; the soup and the points are what the cache keeps.
    engine::World world;
    world.setService(engine::ServiceId::Navigation, backends::makeRecastNavigation());
    auto* nav = engine::navigation(world);
    nav->bake(s.soup);
    // The seed depends on the agent count alone, so a count gets the same points in each run of
    // the program.
    engine::Random rng(uint64_t(agents) * 7919u);
    auto floorPoint = [&] {
        for (;;) {
            // Points are drawn up to 48 m from the centre, 2 m short of the floor's edge, and
            // redrawn until the mesh has a spot within reach at floor height. Success is the
            // loop's sole exit, so it depends on a baked mesh with reachable floor.
            Vec3 p{rng.range(-48.f, 48.f), 0, rng.range(-48.f, 48.f)}, q;
            if (nav->samplePosition(p, 0.3f, q) && std::abs(q.y) < 0.05f) return q;
        }
    };
    for (int i = 0; i < agents; ++i) s.starts.push_back(floorPoint());
    s.targets.resize(kTargetSets);
    for (auto& set : s.targets)
        for (int i = 0; i < agents; ++i) set.push_back(floorPoint());
    return cache.emplace(agents, std::move(s)).first->second;
}

// Doubles from 64 until the agents fit: 10 gives 64, 100 gives 128 and 1000 gives 1024.
int crowdCapacity(int agents) {
    int c = 64;
    while (c < agents) c *= 2;
    return c;
}

void BM_CrowdOurs(benchmark::State& state) {
    const int n = int(state.range(0));
    const Setup& s = setup(n);
    engine::World world;
    world.setService(engine::ServiceId::Navigation, backends::makeRecastNavigation());
    auto* nav = engine::navigation(world);
    if (!nav->bake(s.soup)) return state.SkipWithError("bake failed");
    std::vector<engine::NavMeshAgent*> agents;
    for (int i = 0; i < n; ++i) {
        auto& g = world.createObject("Zombie");
        // The object is moved to its start before the agent component is added, so the agent is
        // not attached at the origin first.
        g.transform().setPosition(s.starts[size_t(i)]);
        agents.push_back(&g.addComponent<engine::NavMeshAgent>());
        agents.back()->setDestination(s.targets[0][size_t(i)]);
    }
    // One simulated second runs untimed, so the first reaction to the new destinations stays out
    // of the figures. The raw side does the same.
    for (int f = 0; f < 60; ++f) nav->frameUpdate(kDt);
    int frame = 0, set = 0;
    for (auto _ : state) {
        nav->frameUpdate(kDt);
        // Handing out destinations is paused out of the timing, while the updates that act on them
        // are timed. The sets are used in the order 0, 1, 2, 3, 0.
        if (++frame % kRetargetEvery == 0) {
            state.PauseTiming();
            set = (set + 1) % kTargetSets;
            for (int i = 0; i < n; ++i) agents[size_t(i)]->setDestination(s.targets[size_t(set)][size_t(i)]);
            state.ResumeTiming();
        }
    }
    benchmark::DoNotOptimize(agents[0]->transform().position());
}

void BM_CrowdRaw(benchmark::State& state) {
    const int n = int(state.range(0));
    const Setup& s = setup(n);
    backends::RecastBaseline raw;
    // The raw crowd gets its capacity at bake time, so it has to be large enough for the agents
    // added below.
    if (!raw.bake(s.soup, {}, crowdCapacity(n))) return state.SkipWithError("bake failed");
    engine::NavMeshAgent like;  // default walker settings, as on our side
    std::vector<int> ids;
    for (int i = 0; i < n; ++i) {
        // The raw side refers to agents by id, so ids[i] must stay in step with starts[i] and the
        // target sets.
        ids.push_back(raw.addAgent(s.starts[size_t(i)], like));
        raw.setTarget(ids.back(), s.targets[0][size_t(i)]);
    }
    for (int f = 0; f < 60; ++f) raw.updateCrowd(kDt);
    int frame = 0, set = 0;
    for (auto _ : state) {
        raw.updateCrowd(kDt);
        if (++frame % kRetargetEvery == 0) {
            state.PauseTiming();
            set = (set + 1) % kTargetSets;
            for (int i = 0; i < n; ++i) raw.setTarget(ids[size_t(i)], s.targets[size_t(set)][size_t(i)]);
            state.ResumeTiming();
        }
    }
    benchmark::DoNotOptimize(raw.agentPosition(ids[0]));
}

// Side to side across the map, round both long walls and the crates.
const Vec3 kFrom{-47, 0, 0}, kTo{47, 0, 5};

void BM_PathOurs(benchmark::State& state) {
    const Setup& s = setup(10);
    engine::World world;
    world.setService(engine::ServiceId::Navigation, backends::makeRecastNavigation());
    auto* nav = engine::navigation(world);
    if (!nav->bake(s.soup)) return state.SkipWithError("bake failed");
    // The vector lives outside the loop, so one buffer is handed to each query. Its last size
    // becomes the corner count, to hold against the raw side's.
    std::vector<Vec3> corners;
    for (auto _ : state) {
        nav->calculatePath(kFrom, kTo, corners);
        benchmark::DoNotOptimize(corners.data());
    }
    state.counters["corners"] = double(corners.size());
}

void BM_PathRaw(benchmark::State& state) {
    const Setup& s = setup(10);
    backends::RecastBaseline raw;
    if (!raw.bake(s.soup, {}, 64)) return state.SkipWithError("bake failed");
    int corners = 0;
    for (auto _ : state) {
        corners = raw.findPath(kFrom, kTo);
        benchmark::DoNotOptimize(corners);
    }
    state.counters["corners"] = double(corners);
}

// Bakes over and over on the same service. It has no raw partner, so the closing table leaves it
// out.
void BM_BakeOurs(benchmark::State& state) {
    const Setup& s = setup(10);
    engine::World world;
    world.setService(engine::ServiceId::Navigation, backends::makeRecastNavigation());
    auto* nav = engine::navigation(world);
    for (auto _ : state) benchmark::DoNotOptimize(nav->bake(s.soup));
    state.counters["polygons"] = nav->polygonCount();
}

// The same frame count on both sides of a pair, so both walk the same phases of the crowd.
BENCHMARK(BM_CrowdOurs)->Arg(10)->Iterations(2400)->Unit(benchmark::kMicrosecond);
// The iteration count is part of the reported name, so it must equal its partner's or the ratio
// lookup finds nothing.
BENCHMARK(BM_CrowdRaw)->Arg(10)->Iterations(2400)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CrowdOurs)->Arg(100)->Iterations(1200)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CrowdRaw)->Arg(100)->Iterations(1200)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CrowdOurs)->Arg(1000)->Iterations(480)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CrowdRaw)->Arg(1000)->Iterations(480)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PathOurs)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PathRaw)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BakeOurs)->Iterations(10)->Unit(benchmark::kMillisecond);

// Console output as usual, plus the ratio of each ours/raw pair at the end.
class RatioReporter : public benchmark::ConsoleReporter {
  public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        // The adjusted time is in the benchmark's own unit, so both halves of a pair need the same
        // Unit. A later run with the same name replaces the earlier value.
        for (const auto& r : runs)
            if (!r.error_occurred) times_[r.benchmark_name()] = r.GetAdjustedRealTime();
    }
    void Finalize() override {
        ConsoleReporter::Finalize();
        std::printf("\nours / raw (target <= 1.30):\n");
        for (const auto& [name, t] : times_) {
            auto at = name.find("Ours");
            if (at == std::string::npos) continue;
            std::string rawName = name;
            // Turns BM_CrowdOurs/10/iterations:2400 into BM_CrowdRaw/10/iterations:2400, the key
            // under which the partner was stored.
            rawName.replace(at, 4, "Raw");
            auto raw = times_.find(rawName);
            // A missing partner, such as one that was filtered out or skipped with an error, drops
            // the line; the zero check guards the division.
            if (raw == times_.end() || raw->second <= 0) continue;
            std::printf("  %-28s %.3f\n", name.c_str(), t / raw->second);
        }
    }

  private:
    std::map<std::string, double> times_;
};

}  // namespace

// Written out in place of BENCHMARK_MAIN because the custom reporter has to be handed to the run.
int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
