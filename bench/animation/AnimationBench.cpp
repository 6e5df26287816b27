// The animation step for a crowd: 200 characters of 15 bones on the zombie
// controller from content/, cross-fading between idle, walk, attack and hit and
// firing the attack's hit event, as a share of a 60 fps frame (16.7 ms).
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>
#include <vector>

#include "engine/World.h"
#include "engine/animation/Animator.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Registry.h"

using namespace engine;

namespace {

constexpr float kFrame = 1.f / 60.f;

// Receives the animation events by name: the strings below have to match the function names in the
// clips. One counts the hits, the other exists to be called and does nothing.
class HitCounter : public Component {
  public:
    template <class M>
    static void methods(M& m) {
        m("sendDamage", &HitCounter::sendDamage);
        m("OnFallindAnimDone", &HitCounter::OnFallindAnimDone);
    }
    void sendDamage() { ++hits; }
    void OnFallindAnimDone() {}
    int hits = 0;
};

// Each row is a bone and the path of its parent from the character's root. Parents must come
// before their children, because the path is looked up while the hierarchy is being built.
const char* kBones[][2] = {
    {"swat:Hips", ""},
    {"swat:Spine1", "swat:Hips"},
    {"swat:Head", "swat:Hips/swat:Spine1"},
    {"swat:LeftArm", "swat:Hips/swat:Spine1"},
    {"swat:LeftForeArm", "swat:Hips/swat:Spine1/swat:LeftArm"},
    {"swat:LeftHand", "swat:Hips/swat:Spine1/swat:LeftArm/swat:LeftForeArm"},
    {"swat:RightArm", "swat:Hips/swat:Spine1"},
    {"swat:RightForeArm", "swat:Hips/swat:Spine1/swat:RightArm"},
    {"swat:RightHand", "swat:Hips/swat:Spine1/swat:RightArm/swat:RightForeArm"},
    {"swat:LeftUpLeg", "swat:Hips"},
    {"swat:LeftLeg", "swat:Hips/swat:LeftUpLeg"},
    {"swat:LeftFoot", "swat:Hips/swat:LeftUpLeg/swat:LeftLeg"},
    {"swat:RightUpLeg", "swat:Hips"},
    {"swat:RightLeg", "swat:Hips/swat:RightUpLeg"},
    {"swat:RightFoot", "swat:Hips/swat:RightUpLeg/swat:RightLeg"},
};

struct Crowd {
    World world{[] {
        WorldConfig c;
        c.contentDir = BRIM_CONTENT_DIR;
        return c;
    }()};
    std::vector<Animator*> animators;
    std::vector<HitCounter*> counters;
    int ids[4];

    explicit Crowd(int n) {
        world.registry().add<Animator>("Animator");
        world.registry().add<HitCounter>("HitCounter");
        for (int i = 0; i < n; ++i) {
            GameObject& root = world.createObject("Zombie" + std::to_string(i));
            // Lays the crowd out in rows of 20: character 45 stands at x = 5, z = 2.
            root.transform().setPosition({float(i % 20), 0, float(i / 20)});
            for (auto& [name, parent] : kBones) {
                // An empty parent path attaches the bone straight to the character's root.
                Transform* p = *parent ? root.transform().find(parent) : &root.transform();
                world.createObject(name, p);
            }
            counters.push_back(&root.addComponent<HitCounter>());
            auto& a = root.addComponent<Animator>();
            a.setController("Controllers/Humanoid/Zombie");
            animators.push_back(&a);
        }
        // Ids are taken from the first animator and used for all, which works because they share
        // one controller. The crowd therefore needs at least one character.
        ids[0] = animators[0]->parameterId("Walk");
        ids[1] = animators[0]->parameterId("Attack");
        ids[2] = animators[0]->parameterId("Idle");
        ids[3] = animators[0]->parameterId("Hit");
        world.step(kFrame);  // start()
    }

    // Each character changes state every ~1.2 s, staggered, so about 3 cross-fades start every frame.
    void drive(int frame) {
        for (size_t i = 0; i < animators.size(); ++i)
            if ((frame + int(i) * 7) % 72 == 0) animators[i]->setTrigger(ids[(frame / 72 + i) % 4]);
    }
};

void BM_AnimationStep200(benchmark::State& state) {
    Crowd crowd(int(state.range(0)));
    AnimationSystem& sys = animationSystem(crowd.world);
    int frame = 0;
    double seconds = 0;
    for (auto _ : state) {
        crowd.drive(frame++);
        // The clock starts after drive(), so frame_share covers the tick alone. The time the
        // benchmark library reports includes drive() as well.
        auto t0 = std::chrono::steady_clock::now();
        sys.tick(kFrame);
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    }
    int hits = 0, fading = 0;
    for (auto* c : crowd.counters) hits += c->hits;
    for (auto* a : crowd.animators) fading += a->isInTransition();
    // Average seconds per tick over the length of a 60 fps frame: 0.5 ms per tick gives 0.03.
    state.counters["frame_share"] = seconds / double(state.iterations()) / (1.0 / 60.0);
    state.counters["hit_events_per_frame"] = double(hits) / double(state.iterations());
    state.counters["bones"] = double(crowd.animators.size() * 15);
    // Nothing else reads fading, so this keeps the sum above from being optimized away.
    benchmark::DoNotOptimize(fading);
}
BENCHMARK(BM_AnimationStep200)->Arg(200)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
