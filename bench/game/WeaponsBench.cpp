// Cost of the guns' shots on the practice range, headless (game logic and physics,
// no renderer): one rifle shot (two rays, the decal and the damage rule) and one
// Shotgun shot (eight pellets, two rays each), next to the raw ray queries they
// make and to the 16.7 ms of a 60 fps frame.
#include <benchmark/benchmark.h>

#include "app/Runtime.h"
#include "engine/physics/Physics.h"
#include "engine/scene/SceneManager.h"
#include "game/core/GameController.h"
#include "game/enemies/AIHealth.h"
#include "game/hud/PlayerButtonController.h"
#include "game/levels/EnterLevel.h"
#include "game/weapons/Decal.h"
#include "game/weapons/FPInventory.h"
#include "game/weapons/WeaponAttackSystem.h"
#include "game/weapons/WeaponReloadSystem.h"

namespace {

std::unique_ptr<engine::World> rangeWorld(int gun) {
    runtime::Options o;
    o.headless = true;
    o.settings = std::make_unique<engine::MemorySettingsStore>();
    auto w = runtime::createWorld(std::move(o));
    w->settings().setInt("launch", 0);
    w->settings().setInt("tutorial", 0);
    w->settings().setInt("sound", 1);
    w->settings().setInt("gunNumber", gun);
    w->scenes().loadSceneNow("LevelMap");
    w->step(1.f / 60.f);
    selectLevel(*w, 1);
    w->scenes().loadSceneNow("Practice");
    for (int i = 0; i < 90; ++i) w->step(1.f / 60.f);
    return w;
}

Valtrik::WeaponAttackSystem* activeAttack(engine::World& w) {
    auto* inv = w.findObjectOfType<Valtrik::FPInventory>();
    return inv && inv->GetActiveWeapon() ? inv->GetActiveWeapon()->getComponent<Valtrik::WeaponAttackSystem>()
                                         : nullptr;
}

// The whole frame with the rifle firing every frame (its cool-down set to one frame).
void BM_RifleFiringEveryFrame(benchmark::State& state) {
    auto w = rangeWorld(1);
    auto* attack = activeAttack(*w);
    auto* ammo = attack->gameObject().getComponent<Valtrik::WeaponReloadSystem>();
    attack->s_Delay = attack->delay = 1e-4f;
    PlayerButtonController::cust_instance->isFireButtonPressed_ForFire = true;
    for (auto _ : state) {
        ammo->bulletCount = 30;  // never reloads
        ammo->clipCount = 100;
        w->step(1.f / 60.f);
    }
    state.counters["budget_ratio"] = benchmark::Counter(
        state.iterations() / 16.7e-3, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_RifleFiringEveryFrame)->Unit(benchmark::kMicrosecond);

// The same frames without firing: the difference is the shot.
void BM_RifleIdleFrame(benchmark::State& state) {
    auto w = rangeWorld(1);
    for (auto _ : state) w->step(1.f / 60.f);
}
BENCHMARK(BM_RifleIdleFrame)->Unit(benchmark::kMicrosecond);

// One shot's rays alone: RayCastAttack, the hit decal and the damage rule.
void BM_Shot(benchmark::State& state) {
    auto w = rangeWorld(int(state.range(0)));
    auto* attack = activeAttack(*w);
    auto* dummy = w->find("Targets/DummyNear")->getComponent<Valtrik::AI::AIHealth>();
    w->log().setCapacity(64);
    int n = 0;
    for (auto _ : state) {
        dummy->health = 1 << 30;
        attack->RayCastAttack();
        if (++n % 256 == 0) {  // clear the marks now and then, outside the timing
            state.PauseTiming();
            for (auto* d : w->findObjectsOfType<Valtrik::DecalInstance>()) w->destroy(d->gameObject());
            w->step(1.f / 60.f);
            state.ResumeTiming();
        }
    }
}
BENCHMARK(BM_Shot)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

// The same shots with the hit marks left out: the rays and the damage rule alone.
// The difference to BM_Shot is the cost of placing the marks (a template copy each).
void BM_ShotWithoutMarks(benchmark::State& state) {
    auto w = rangeWorld(int(state.range(0)));
    auto* attack = activeAttack(*w);
    auto* dummy = w->find("Targets/DummyNear")->getComponent<Valtrik::AI::AIHealth>();
    w->log().setCapacity(64);
    auto effects = attack->rayBullet->bulletHitEffects;
    attack->rayBullet->bulletHitEffects.clear();
    for (auto _ : state) {
        dummy->health = 1 << 30;
        attack->RayCastAttack();
    }
    attack->rayBullet->bulletHitEffects = effects;
}
BENCHMARK(BM_ShotWithoutMarks)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

// The raw queries one shot makes: two rays a pellet (close and far).
void BM_RawRays(benchmark::State& state) {
    auto w = rangeWorld(int(state.range(0)));
    auto* attack = activeAttack(*w);
    auto& ap = attack->attackPoint->transform();
    auto* ind = attack->bulleteEndsIndicator;
    const int pellets = attack->rayBullet->numberbullet;
    engine::RaycastHit hit;
    for (auto _ : state)
        for (int i = 0; i < pellets; ++i) {
            benchmark::DoNotOptimize(
                engine::Physics::raycast(ap.position(), ap.forward(), attack->attackImpulse, hit));
            benchmark::DoNotOptimize(engine::Physics::raycast(ind->transform().position(), ap.forward(),
                                                              attack->attackRange, hit));
        }
}
BENCHMARK(BM_RawRays)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

}  // namespace
BENCHMARK_MAIN();
