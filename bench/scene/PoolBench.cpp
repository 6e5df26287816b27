// An impact effect (sparks, a flash light, a decal and a sound) taken from its
// pool and given back, against instantiating its template and destroying the
// copy. The ratio pool / instantiate is the figure to report:
//   ./pool_bench --benchmark_enable_random_interleaving=true --benchmark_repetitions=9
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "app/Runtime.h"
#include "engine/World.h"
#include "engine/scene/ObjectPool.h"
#include "engine/scene/Resources.h"
#include "engine/scene/SceneManager.h"

using namespace engine;

namespace {

// One copy makes three game objects (Impact, Flash, Hole) carrying four listed components, so the
// instantiate case pays for building a small tree and not for a single object.
constexpr const char* kImpact = R"({
  "name": "Impact",
  "components": [
    {"component": "ParticleSystem", "loop": false, "duration": 0.4, "rateOverTime": 0,
     "bursts": [{"time": 0, "count": 14}], "startLifetime": [0.2, 0.4], "startSpeed": [2, 5],
     "startSize": [0.03, 0.06], "startColor": "#ffc060", "blend": "Additive", "texture": "Spark"},
    {"component": "AudioSource", "playOnAwake": false}
  ],
  "children": [
    {"name": "Flash", "position": [0, 0.1, 0],
     "components": [{"component": "Light", "type": "Point", "color": "#ffb060", "intensity": 2, "range": 3}]},
    {"name": "Hole", "rotation": [90, 0, 0],
     "components": [{"component": "DecalRenderer", "shape": "BulletHole", "size": 0.12, "lifetime": 0}]}
  ]
})";

// Writes kImpact to a content folder in the temp directory so the world can load it by the name
// Fx/Impact. The unnamed ofstream closes at the end of its statement, so the file is complete
// before a world reads it.
struct Content {
    std::string dir;
    Content() {
        dir = (std::filesystem::temp_directory_path() / "brim_pool_bench").string();
        std::filesystem::create_directories(dir + "/resources/Fx");
        std::filesystem::create_directories(dir + "/scenes");
        std::ofstream(dir + "/resources/Fx/Impact.json") << kImpact;
    }
};

// The static Content writes the template once, on the first call, and both benchmarks then read
// the same file. Each call still returns a world of its own.
std::unique_ptr<World> makeWorld() {
    static Content content;
    runtime::Options o;
    o.headless = true;
    o.realPhysics = false;
    o.contentDir = content.dir;
    o.settings = std::make_unique<MemorySettingsStore>();
    auto w = runtime::createWorld(std::move(o));
    w->scenes().loadSceneFromText("Bench", R"({"objects": [{"name": "Ground"}]})");
    return w;
}

void BM_PoolTakeAndGiveBack(benchmark::State& state) {
    auto w = makeWorld();
    // Obtained before the loop, so filling the pool stays out of the timing. The loop gives its
    // copy back before taking another, so it holds one at a time.
    ObjectPool& pool = ObjectPool::obtain(*w, "Fx/Impact", {.prewarm = 4});
    float x = 0;
    for (auto _ : state) {
        GameObject* fx = pool.take(Vec3(x, 0, 3));
        benchmark::DoNotOptimize(fx);
        pool.giveBack(*fx);
        x += 0.01f;
    }
    state.SetLabel("take + give back");
}
BENCHMARK(BM_PoolTakeAndGiveBack)->Unit(benchmark::kMicrosecond);

void BM_InstantiateAndDestroy(benchmark::State& state) {
    auto w = makeWorld();
    w->resources().load("Fx/Impact");  // parsed once, as the pool's first copy does
    float x = 0;
    for (auto _ : state) {
        GameObject* fx = w->resources().instantiate("Fx/Impact");
        fx->transform().setPosition(Vec3(x, 0, 3));
        w->destroy(*fx);
        // destroy() only marks the copy and queues it. No step runs in this loop, so without the
        // flush the copies would pile up and freeing them would go unmeasured.
        w->flushDestroyed();
        x += 0.01f;
    }
    state.SetLabel("instantiate + destroy");
}
BENCHMARK(BM_InstantiateAndDestroy)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
