// Our physics queries next to the bare Bullet calls they wrap, on the same
// scene: a 200 m ground with 200 props (boxes, spheres, capsules).
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include "backends/bullet/BulletPhysics.h"
#include "backends/bullet/RawBulletScene.h"
#include "engine/World.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"

namespace {

using namespace engine;

// Builds one scene twice from a single prop list, in the engine and in bare Bullet, and times
// rays, sphere overlaps and character moves on both. The scene is made at first use and shared by
// the benchmarks after that, so a moved character stays where the last run left it. Queries cycle
// through fixed tables in the same order on both sides, and the hitRate and found counters let
// their answers be compared. The engine's queries are static calls without a world argument, so a
// benchmark calls scenes() before using them.
struct Prop {
    int kind;  // 0 box, 1 sphere, 2 capsule
    Vec3 pos;
    Vec3 size;
};

std::vector<Prop> props() {
    std::vector<Prop> out;
    uint32_t s = 12345;
    auto rnd = [&] {
        // Unsigned arithmetic wraps, which the generator relies on. The top 24 bits divided by
        // 2^24 give a float from 0 up to but not including 1, with no rounding.
        s = s * 1664525u + 1013904223u;
        return float(s >> 8) / float(1u << 24);
    };
    for (int i = 0; i < 200; ++i) {
        Prop p;
        p.kind = i % 3;
        // The size is drawn before the position because the height sets the centre: a prop 2 m
        // high is centred at y = 1 and so stands on the ground.
        p.size = Vec3(0.5f + 1.5f * rnd(), 0.5f + 2.f * rnd(), 0.5f + 1.5f * rnd());
        p.pos = Vec3(-50 + 100 * rnd(), p.size.y * 0.5f, -50 + 100 * rnd());
        out.push_back(p);
    }
    return out;
}

// The same scene twice: in our engine and in a bare Bullet world.
struct Scenes {
    std::unique_ptr<World> world;
    bullet::RawBulletScene raw;
    // Points into the world above, which owns the controller.
    CharacterController* cc = nullptr;
    Scenes() {
        world = std::make_unique<World>();
        world->setService(ServiceId::Physics, makeBulletPhysics());
        auto& ground = world->createObject("Ground").addComponent<BoxCollider>();
        ground.transform().setPosition({0, -0.5f, 0});
        ground.setSize({200, 1, 200});
        raw.addBox({0, -0.5f, 0}, {200, 1, 200});
        int i = 0;
        for (const Prop& p : props()) {
            GameObject& g = world->createObject("Prop" + std::to_string(i++));
            g.transform().setPosition(p.pos);
            switch (p.kind) {
                case 0:
                    g.addComponent<BoxCollider>().setSize(p.size);
                    raw.addBox(p.pos, p.size);
                    break;
                case 1:
                    // A sphere takes its diameter from size.x alone, and the raw call must use the
                    // same expression to keep the scenes equal.
                    g.addComponent<SphereCollider>().setRadius(p.size.x * 0.5f);
                    raw.addSphere(p.pos, p.size.x * 0.5f);
                    break;
                default: {
                    auto& c = g.addComponent<CapsuleCollider>();
                    c.setRadius(p.size.x * 0.3f);
                    // The height is held to at least twice the radius, since 0.6 is 2 x 0.3. With
                    // size.x = 2 and size.y = 0.5 the radius is 0.6 and the height 1.2, not 0.5.
                    c.setHeight(std::max(p.size.y, p.size.x * 0.6f));
                    raw.addCapsule(p.pos, p.size.x * 0.3f, std::max(p.size.y, p.size.x * 0.6f));
                }
            }
        }
        auto& player = world->createObject("Player");
        player.transform().setPosition({0, 1.08f, 0});
        cc = &player.addComponent<CharacterController>();
        raw.addCharacter({0, 1.08f, 0}, 0.5f, 2.f, 0.3f);
        world->step(0.02f);  // settle registration
    }
};

Scenes& scenes() {
    static Scenes s;
    return s;
}

// 64 rays from head height in spread directions, slightly downward.
struct Ray {
    Vec3 origin, dir;
};
const std::vector<Ray>& rays() {
    static std::vector<Ray> r = [] {
        std::vector<Ray> out;
        for (int i = 0; i < 64; ++i) {
            // Each ray turns about 0.618 of a full circle from the last, which spreads the
            // directions without an early repeat.
            float a = float(i) * 0.61803f * 6.2831853f;
            // Origins form an 8 x 8 grid with 8 m spacing: ray 9 starts at x = -22, z = -22.
            Vec3 o(-30.f + float(i % 8) * 8.f, 1.5f, -30.f + float(i / 8) * 8.f);
            // The slope drops the ray about 1.5 m over 50 m, so it comes down to ground level just
            // at the end of its length.
            out.push_back({o, glm::normalize(Vec3(std::cos(a), -0.03f, std::sin(a)))});
        }
        return out;
    }();
    return r;
}

void BM_Ray50_Ours(benchmark::State& state) {
    Scenes& s = scenes();
    size_t i = 0, hits = 0;
    RaycastHit hit;
    for (auto _ : state) {
        // The mask wraps the index at 64, so it must change along with the number of rays, which
        // has to stay a power of two.
        const Ray& r = rays()[i++ & 63];
        hits += Physics::raycast(r.origin, r.dir, 50.f, hit);
        benchmark::DoNotOptimize(hit);
    }
    state.counters["hitRate"] = double(hits) / double(state.iterations());
    (void)s;
}
BENCHMARK(BM_Ray50_Ours);

void BM_Ray50_Raw(benchmark::State& state) {
    Scenes& s = scenes();
    size_t i = 0, hits = 0;
    for (auto _ : state) {
        const Ray& r = rays()[i++ & 63];
        // The raw call takes an end point, not a direction and a length. The direction is a unit
        // vector, so this is the same 50 m segment.
        hits += s.raw.closestRay(r.origin, r.origin + r.dir * 50.f);
    }
    state.counters["hitRate"] = double(hits) / double(state.iterations());
}
BENCHMARK(BM_Ray50_Raw);

// What every query pays first: noticing transforms moved since the last one.
void BM_SyncTransforms(benchmark::State& state) {
    // Called for its side effect: the world and its physics service must exist before the sync.
    scenes();
    for (auto _ : state) Physics::syncTransforms();
}
BENCHMARK(BM_SyncTransforms);

// Indexed with a mask of 3, so the table must keep four entries.
const Vec3 kCentres[4] = {{0, 1, 0}, {-25, 1, 20}, {30, 1, -10}, {10, 1, 35}};

void BM_OverlapSphere20_Ours(benchmark::State& state) {
    scenes();
    size_t i = 0, found = 0;
    for (auto _ : state) {
        auto cs = Physics::overlapSphere(kCentres[i++ & 3], 20.f);
        found += cs.size();
        benchmark::DoNotOptimize(cs.data());
    }
    state.counters["found"] = double(found) / double(state.iterations());
}
BENCHMARK(BM_OverlapSphere20_Ours);

void BM_OverlapSphere20_Raw(benchmark::State& state) {
    Scenes& s = scenes();
    size_t i = 0, found = 0;
    for (auto _ : state) found += s.raw.sphereContacts(kCentres[i++ & 3], 20.f);
    state.counters["found"] = double(found) / double(state.iterations());
}
BENCHMARK(BM_OverlapSphere20_Raw);

// Walking round a 12 m circle through the props at 4 m/s, one 0.02 s step per move.
Vec3 walk(size_t i) {
    // A step covers 0.08 m, or 0.00667 rad on the 12 m circle. 940 steps make 6.267 rad, just
    // short of a full turn, before the angle starts again.
    const float a = float(i % 940) * (4.f * 0.02f / 12.f);
    // This is the circle's tangent: at step 0 it is (0, 0, 0.08), which fits a start at x = 12, z
    // = 0.
    return Vec3(-std::sin(a), 0, std::cos(a)) * (4.f * 0.02f);
}

void BM_CapsuleMove_Ours(benchmark::State& state) {
    Scenes& s = scenes();
    s.cc->transform().setPosition({12, 1.08f, 0});
    size_t i = 0;
    for (auto _ : state) {
        // The extra 0.2 m downward in each move presses the controller onto the ground, as the
        // walk itself is purely horizontal.
        CollisionFlags f = s.cc->move(walk(i++) + Vec3(0, -0.2f, 0));
        benchmark::DoNotOptimize(f);
    }
}
BENCHMARK(BM_CapsuleMove_Ours);

void BM_CapsuleMove_Raw(benchmark::State& state) {
    Scenes& s = scenes();
    size_t i = 0;
    for (auto _ : state) s.raw.stepCharacter(walk(i++), 0.02f);
}
BENCHMARK(BM_CapsuleMove_Raw);

}  // namespace

BENCHMARK_MAIN();
