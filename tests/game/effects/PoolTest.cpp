/*
 * Exercises the reuse of scene objects in two kinds of pool: the blast effect returns to an engine
 * pool when its life ends, and PoolManager parks objects under a string key and hands them back by
 * key, by type or by comparer. A parked object can be reached through both its key and its type,
 * so the tests check after a removal that the other way has let go of it too. The last test covers
 * small helpers for text, percentages, keys and random points.
 */
#include <gtest/gtest.h>

#include "engine/audio/AudioSource.h"
#include "engine/render/Effects.h"
#include "engine/scene/ObjectPool.h"
#include "game/effects/Extension.h"
#include "game/effects/MeleeWeapon.h"
#include "game/effects/UPoolManager.h"
#include "tests/game/PracticeRange.h"

using namespace test;
using engine::Vec3;
using Valtrik::Utility::PoolManager;
using Valtrik::Utility::UPoolObject;

namespace {
constexpr const char* kEffect = "MyPrefab/SmallExplosionEffect";

// The world owns the object. The returned pointer is to its component and dies with it.
UPoolObject* parkable(Scenario& s, const std::string& name) {
    auto& g = s.world().createObject(name);
    return &g.addComponent<UPoolObject>();
}
}  // namespace

TEST(BlastEffect, PlaysRemovesItselfAndIsReusedFromItsPool) {
    Range r(0);
    auto* fx = Valtrik::PooledEffect::Spawn(kEffect, Vec3(3, 0, 3));
    ASSERT_NE(fx, nullptr);
    auto* effect = fx->getComponent<Valtrik::PooledEffect>();
    auto* source = fx->getComponent<engine::AudioSource>();
    ASSERT_TRUE(effect && source);
    EXPECT_EQ(source->playCount(), 1) << "the bang, with sound on";
    r.s.seconds(effect->lifeTime + 0.1f);
    EXPECT_FALSE(fx->activeInHierarchy()) << "back in its pool after its life";
    // The reused source still carries the count from its first life, so a silent second blast
    // shows as a count that stays at 1.
    r.s.settings().setInt("sound", 0);
    auto* again = Valtrik::PooledEffect::Spawn(kEffect, Vec3(-3, 0, 3));
    EXPECT_EQ(again, fx);
    EXPECT_NEAR(again->transform().position().x, -3.f, 1e-5f);
    EXPECT_EQ(again->getComponent<engine::AudioSource>()->playCount(), 1) << "no bang with sound off";
    auto* scorch = again->findChild("Scorch")->getComponent<engine::DecalRenderer>();
    ASSERT_NE(scorch, nullptr);
    r.s.step();
    EXPECT_FLOAT_EQ(scorch->opacity(), 1.f) << "the reused blast leaves a fresh scorch mark";
    // Many blasts at once: the pool never grows past its cap.
    for (int i = 0; i < 20; ++i) Valtrik::PooledEffect::Spawn(kEffect, Vec3(float(i), 0, 0));
    // No time passes between the twenty spawns, so none of these blasts can end and free a place.
    // The count equals the cap exactly: the pool filled up and then stopped growing.
    EXPECT_EQ(engine::ObjectPool::get(r.s.world(), kEffect)->ownedCount(),
              Valtrik::PooledEffect::kPoolCapacity);
}

TEST(PoolManager, HoldsObjectsOnceAndNeverHandsOutALiveOrDestroyedOne) {
    Range r(0);
    PoolManager<std::string, UPoolObject> pool(4);
    UPoolObject* a = parkable(r.s, "A");
    UPoolObject* b = parkable(r.s, "B");
    UPoolObject* c = parkable(r.s, "C");
    pool.Push("A", a);
    pool.Push("A", a);  // a second push does nothing
    EXPECT_EQ(pool.InctanceCount(), 1);
    pool.Push("A", b);
    EXPECT_EQ(pool.InctanceCount(), 2) << "the limit counts objects, not keys";
    EXPECT_FALSE(a->gameObject().activeSelf());

    // Activated by someone else: no longer handed out.
    a->gameObject().setActive(true);
    // The list for "A" holds both objects, but a is active again, so b comes back. Contains is
    // then false, which shows that a was dropped and not left behind in the list.
    EXPECT_EQ(pool.Pop("A"), b);
    EXPECT_FALSE(pool.Contains("A"));
    EXPECT_TRUE(b->gameObject().activeSelf());

    // Destroyed while parked: gone from both lists.
    pool.Push("C", c);
    r.s.world().destroy(c->gameObject());
    r.s.step();
    EXPECT_EQ(pool.Pop("C"), nullptr);
    EXPECT_EQ(pool.Pop<UPoolObject>(), nullptr);
    EXPECT_EQ(pool.CacheCount(), 0);

    // A pop by comparer takes the object out of its key's list as well.
    pool.Push("B", b);
    // The comparer finds b through its type. If the key's list kept its entry, the next Pop("B")
    // would hand out an object already in use.
    EXPECT_EQ(pool.Pop<UPoolObject>([&](UPoolObject* o) { return o == b; }), b);
    EXPECT_FALSE(pool.Contains("B"));
    EXPECT_EQ(pool.Pop("B"), nullptr);

    // Clear forgets the type lists too.
    pool.Push("B", b);
    pool.Clear();
    EXPECT_EQ(pool.Pop<UPoolObject>(), nullptr);
}

TEST(PoolManager, AFullPoolRemovesThePushedObjectAndImpactMarksAreNeverKept) {
    Range r(0);
    PoolManager<std::string, UPoolObject> pool(2);  // room for 1 (count + 1 < 2)
    UPoolObject* a = parkable(r.s, "A");
    UPoolObject* b = parkable(r.s, "B");
    UPoolObject* mark = parkable(r.s, "BulletImpactDust");
    pool.Push("A", a);
    // The Ref is taken before the push because b may not be read after its object is destroyed.
    // The Ref turns false at that point.
    engine::Ref<engine::GameObject> bRef(&b->gameObject());
    pool.Push("A", b);
    r.s.step();
    EXPECT_TRUE(r.s.logged("FailedPush"));
    EXPECT_FALSE(bRef);
    // Emptying the pool first makes room for the mark, so its removal can come from its name alone
    // and not from a full pool.
    pool.Pop("A");
    engine::Ref<engine::GameObject> markRef(&mark->gameObject());
    pool.Push("BulletImpactDust", mark);
    r.s.step();
    EXPECT_FALSE(markRef);
    EXPECT_FALSE(pool.Contains("BulletImpactDust"));
}

TEST(Extension, SpacesPercentagesKeysAndPlacement) {
    using Valtrik::Utility::Extension;
    // A space goes in before an inner capital unless one is already there: "Heavy MachineGun"
    // gains one space, not two.
    const std::pair<const char*, const char*> spaced[] = {{"AssaultRifle", "Assault Rifle"},
                                                          {"Heavy MachineGun", "Heavy Machine Gun"},
                                                          {"", ""},
                                                          {"pistol", "pistol"}};
    for (auto& [in, out] : spaced) EXPECT_EQ(Extension::AddSpaces(in), out) << in;
    EXPECT_FLOAT_EQ(Extension::GetPersent(25, 50), 50.f);
    // A total of zero gives 0 instead of a division by zero.
    EXPECT_FLOAT_EQ(Extension::GetPersent(3, 0), 0.f);

    Range r(0);
    EXPECT_EQ(Extension::GetPressedKey(), 0);
    r.s.keyDown(engine::Key::G);
    r.s.step();
    EXPECT_EQ(Extension::GetPressedKey(), int(engine::Key::G));
    r.s.keyUp(engine::Key::G);
    // The centre is off the origin on all three axes, so a result that left the centre out would
    // fail.
    const Vec3 c(4, 2, -3);
    for (int i = 0; i < 200; ++i) {
        Vec3 p = Extension::RandomPositionInCircle(c, 2.f);
        EXPECT_LE(glm::length(Vec3(p.x - c.x, 0, p.z - c.z)), 2.f + 1e-5f);
        EXPECT_FLOAT_EQ(p.y, c.y);
        // The length of 4 runs along z and the width of 1 along x, so points stay within 2 and 0.5
        // of the centre.
        Vec3 q = Extension::RandomPositionInRectangle(c, 4.f, 1.f);
        EXPECT_LE(std::abs(q.x - c.x), 0.5f + 1e-5f);
        EXPECT_LE(std::abs(q.z - c.z), 2.f + 1e-5f);
    }
}
