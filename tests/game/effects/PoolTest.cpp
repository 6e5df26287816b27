#include <gtest/gtest.h>

#include "engine/scene/ObjectPool.h"
#include "game/effects/UPoolManager.h"
#include "tests/game/PracticeRange.h"

using namespace test;
using engine::ObjectPool;
using engine::ObjectPools;
using engine::Vec3;
using Valtrik::Utility::PoolManager;
using Valtrik::Utility::UPoolObject;

namespace {
constexpr const char* kEffect = "MyPrefab/SmallExplosionEffect";
const engine::Quat kNone(1, 0, 0, 0);

UPoolObject* parkable(Scenario& s, const std::string& name) {
    auto& g = s.world().createObject(name);
    return &g.addComponent<UPoolObject>();
}
}  // namespace

TEST(ObjectPool, CopiesAreReusedAndAGiveBackTwiceIsRefused) {
    Range r(0);
    ObjectPool& pool = ObjectPools::pool(kEffect);
    auto* a = pool.take(Vec3(1, 0, 1), kNone);
    ASSERT_NE(a, nullptr);
    EXPECT_TRUE(a->activeInHierarchy());
    EXPECT_EQ(pool.liveCount(), 1);
    EXPECT_TRUE(pool.giveBack(*a));
    EXPECT_FALSE(a->activeInHierarchy());
    EXPECT_FALSE(pool.giveBack(*a));
    EXPECT_TRUE(r.s.logged("given back twice"));
    auto* b = pool.take(Vec3(5, 0, 5), kNone);
    EXPECT_EQ(b, a) << "the parked copy comes back";
    EXPECT_NEAR(b->transform().position().x, 5.f, 1e-5f);
    auto* c = pool.take(Vec3(6, 0, 6), kNone);
    EXPECT_NE(c, b) << "a copy in use is never handed out again";
    EXPECT_EQ(pool.builtCount(), 2);
    // A copy destroyed by someone else drops out.
    r.s.world().destroy(*c);
    r.s.step();
    EXPECT_EQ(pool.heldCount(), 1);
}

TEST(ObjectPool, AtItsCapAPoolRefusesOrRecyclesTheOldest) {
    for (auto overflow : {engine::PoolOverflow::Refuse, engine::PoolOverflow::RecycleOldest}) {
        Range r(0);
        ObjectPool& pool = ObjectPools::pool(kEffect);
        pool.setCapacity(2, overflow);
        EXPECT_EQ(pool.prewarm(5), 2) << "never past the cap";
        auto* first = pool.take(Vec3(0), kNone);
        auto* second = pool.take(Vec3(0), kNone);
        auto* third = pool.take(Vec3(0), kNone);
        if (overflow == engine::PoolOverflow::Refuse) {
            EXPECT_EQ(third, nullptr);
            EXPECT_TRUE(r.s.logged("is full"));
        } else {
            EXPECT_EQ(third, first) << "the copy taken longest ago";
            EXPECT_NE(third, second);
        }
        EXPECT_EQ(pool.heldCount(), 2);
    }
}

TEST(ObjectPool, TheLevelsPoolsGoWithTheLevel) {
    Range r(0);
    ObjectPools::pool(kEffect).prewarm(3);
    ASSERT_NE(ObjectPools::find(), nullptr);
    ASSERT_TRUE(r.s.loadScene("Practice"));
    r.s.step();
    EXPECT_EQ(ObjectPools::find(), nullptr);
    for (auto& g : r.s.world().objects()) EXPECT_NE(g->name(), "SmallExplosionEffect");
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
    PoolManager<std::string, UPoolObject> pool(3);  // room for 1 (count + 1 < 3)
    UPoolObject* a = parkable(r.s, "A");
    UPoolObject* b = parkable(r.s, "B");
    UPoolObject* mark = parkable(r.s, "BulletImpactDust");
    pool.Push("A", a);
    engine::Ref<engine::GameObject> bRef(&b->gameObject());
    pool.Push("A", b);
    r.s.step();
    EXPECT_TRUE(r.s.logged("FailedPush"));
    EXPECT_FALSE(bRef);
    pool.Pop("A");
    engine::Ref<engine::GameObject> markRef(&mark->gameObject());
    pool.Push("BulletImpactDust", mark);
    r.s.step();
    EXPECT_FALSE(markRef);
    EXPECT_FALSE(pool.Contains("BulletImpactDust"));
}
