// Object pools through the scenario harness, rule by rule as written in
// engine/scene/ObjectPool.h, on the test template "Fx/Spark".
#include "engine/scene/ObjectPool.h"

#include <gtest/gtest.h>

#include <set>

#include "engine/scene/Registry.h"
#include "engine/scene/SceneManager.h"
#include "engine/sequence/Timers.h"
#include "tests/harness/Scenario.h"

using namespace engine;

namespace {

// A template component with a declared field, a reference, and state of its own
// that it resets when taken.
class Spark : public Component, public IPoolable {
  public:
    // The visitor gets each name with a member pointer. What is listed here is put back from the
    // template when a copy is reused; hits, taken and givenBack are not listed, so they carry over
    // from one use to the next unless a hook changes them.
    template <class F>
    static void fields(F& f) {
        f("power", &Spark::power);
        f("glow", &Spark::glow);
    }
    // The default 0 differs from the template's values (3 on the root, 1 on Glow), so a test can
    // tell a restored field from a merely constructed one.
    int power = 0;
    GameObject* glow = nullptr;
    int hits = 0;  // not a field: reset in onTakenFromPool
    // Not reset when taken, so it counts every take over the copy's life: 2 after the second one.
    int taken = 0;
    int givenBack = 0;

    void awake() override { note("awake"); }
    void onEnable() override { note("enable"); }
    void onDisable() override { note("disable"); }
    void onTakenFromPool() override {
        hits = 0;
        ++taken;
    }
    void onGivenBack() override { ++givenBack; }
    // The line carries the object's name, not the copy's identity. Counts therefore add up over
    // all copies, while the child's component logs separately as "spark Glow.enable".
    void note(const std::string& e) { world().log().info("spark " + gameObject().name() + "." + e); }
};

constexpr const char* kPath = "Fx/Spark";

struct Pools : ::testing::Test {
    // options() has to be static because it runs in the initialiser list, before s exists. Spark
    // is registered before any test asks for a pool, since the template's components are built by
    // their registered names.
    Pools() : s(options()) {
        s.world().registry().add<Spark>("Spark");
        s.loadSceneText("Arena", R"({"objects": [{"name": "Ground"}]})");
    }
    static test::ScenarioOptions options() {
        test::ScenarioOptions o;
        o.contentDir = BRIM_TEST_DATA_DIR "/data";
        o.realPhysics = false;
        return o;
    }
    // The pool is a component on an object in the world, so the reference holds until that object
    // is destroyed. Tests in which the pool may go keep a Ref instead.
    ObjectPool& pool(PoolSettings settings = {}) { return ObjectPool::obtain(s.world(), kPath, settings); }
    // Dereferences without a check: g must be non-null and carry a Spark. The root and its Glow
    // child both do.
    static Spark& spark(GameObject* g) { return *g->getComponent<Spark>(); }
    // Counts live and parked copies and the pristine one, which share the name, so a pool that
    // owns 3 copies gives 4. Objects already marked for destruction stay in the list until the
    // frame ends and are skipped.
    int sparksInWorld() {
        int n = 0;
        for (auto& o : s.world().objects())
            if (o->name() == "Spark" && !o->isDestroying()) ++n;
        return n;
    }
    test::Scenario s;
};

TEST_F(Pools, PrewarmedCopiesSleepUntilTakenAndComeBackInTheTemplatesState) {
    ObjectPool& p = pool({.prewarm = 2});
    EXPECT_EQ(p.parkedCount(), 2);
    EXPECT_EQ(s.loggedCount("spark Spark.awake"), 0) << "parked copies must not wake";

    GameObject* a = p.take(Vec3(4, 0, 2), eulerDegrees(Vec3(0, 90, 0)));
    ASSERT_NE(a, nullptr);
    EXPECT_TRUE(a->activeInHierarchy());
    // A taken copy sits at the root and belongs to the scene, which is why live copies go with it
    // on a load even when their pool survives.
    EXPECT_EQ(a->transform().parent(), nullptr);
    EXPECT_FALSE(a->isPersistent());
    EXPECT_NEAR(glm::distance(a->transform().position(), Vec3(4, 0, 2)), 0.f, 1e-5f);
    // One, not two: the second prewarmed copy is still parked and has not woken.
    EXPECT_EQ(s.loggedCount("spark Spark.awake"), 1);
    EXPECT_EQ(s.loggedCount("spark Glow.enable"), 1);
    EXPECT_EQ(p.liveCount(), 1);
    EXPECT_EQ(p.parkedCount(), 1);
    EXPECT_EQ(spark(a).glow, a->findChild("Glow")) << "references point into the copy itself";

    // Game code changes the copy every way a template can describe, and some it cannot.
    GameObject* glow = a->findChild("Glow");
    // The changes cover a declared field, undeclared state, a component's enabled flag, the
    // child's transform and active flag, and the root's tag and scale. Each has a matching check
    // after the copy is taken again.
    spark(a).power = 99;
    spark(a).hits = 7;
    spark(glow).setEnabled(false);
    glow->transform().setLocalPosition(Vec3(5, 5, 5));
    glow->transform().setLocalScale(Vec3(3));
    glow->setActive(false);
    a->setTag("used");
    a->transform().setLocalScale(Vec3(2));
    bool fired = false;
    spark(a).invoke(
        "late", [&] { fired = true; }, 0.5f);

    ASSERT_TRUE(p.giveBack(*a));
    EXPECT_FALSE(a->activeInHierarchy());
    // Disabling the child's component earlier logged "spark Glow.disable", so it does not count
    // here.
    EXPECT_EQ(s.loggedCount("spark Spark.disable"), 1);
    EXPECT_EQ(spark(a).givenBack, 1);
    EXPECT_EQ(p.liveCount(), 0);
    EXPECT_EQ(p.parkedCount(), 2);
    // One second is twice the 0.5 s delay, so a timer that was still running would have fired by
    // now.
    s.seconds(1.f);
    EXPECT_FALSE(fired) << "a parked copy's timers are cancelled";

    GameObject* again = p.take(Vec3(0, 1, 0));
    ASSERT_EQ(again, a) << "the copy given back last is reused";
    EXPECT_EQ(spark(a).power, 3);
    EXPECT_EQ(spark(a).hits, 0);
    EXPECT_EQ(spark(a).taken, 2);
    EXPECT_EQ(a->tag(), "fx");
    EXPECT_EQ(a->transform().localScale(), Vec3(1));
    EXPECT_TRUE(glow->activeInHierarchy());
    EXPECT_TRUE(spark(glow).enabled());
    EXPECT_EQ(spark(glow).power, 1);
    EXPECT_EQ(glow->transform().localPosition(), Vec3(0, 0.25f, 0));
    EXPECT_EQ(glow->transform().localScale(), Vec3(1));
    // The reference is the same Glow object as before: the copy is put back in place, not rebuilt.
    EXPECT_EQ(spark(a).glow, glow);
    EXPECT_EQ(s.loggedCount("spark Spark.awake"), 1) << "awake once per copy";
    EXPECT_EQ(s.loggedCount("spark Spark.enable"), 2);
}

TEST_F(Pools, NeverHandsOutALiveCopyAndReplacesOneThatChangedShape) {
    ObjectPool& p = pool({.prewarm = 1});
    std::set<GameObject*> out;
    // One copy is prewarmed, so the other four are made on demand. The set drops duplicates, so a
    // copy handed out twice would leave fewer than 5 entries.
    for (int i = 0; i < 5; ++i) out.insert(p.take(Vec3(float(i), 0, 0)));
    EXPECT_EQ(out.size(), 5u);
    EXPECT_FALSE(out.count(nullptr));
    EXPECT_EQ(p.liveCount(), 5);

    // A copy that gained a child is not the template any more: it is replaced.
    GameObject* changed = *out.begin();
    s.world().createObject("Extra", &changed->transform());
    // Live copies go from 5 to 4 here, and the take that follows brings them back to 5 with a
    // replacement.
    p.giveBack(*changed);
    GameObject* next = p.take(Vec3(0));
    ASSERT_NE(next, nullptr);
    EXPECT_NE(next, changed);
    EXPECT_TRUE(changed->isDestroying());
    EXPECT_EQ(next->findChild("Extra"), nullptr);
    EXPECT_EQ(p.liveCount(), 5);
}

// handsOut says whether a fourth take from a full pool of 3 returns a copy, and so picks the
// branch of checks to run.
struct CapCase {
    PoolFullPolicy policy;
    bool handsOut;
};

class PoolCaps : public Pools, public ::testing::WithParamInterface<CapCase> {};

TEST_P(PoolCaps, AtTheCapTheOldestIsRecycledOrTheRequestRefused) {
    ObjectPool& p = pool({.capacity = 3, .whenFull = GetParam().policy});
    GameObject* first = p.take(Vec3(1, 0, 0));
    GameObject* second = p.take(Vec3(2, 0, 0));
    p.take(Vec3(3, 0, 0));
    // Cleared so that the counts below cover the request at the cap and not the three takes that
    // filled the pool.
    s.log().clear();

    // x = 9 differs from the 1, 2 and 3 used before, so the first copy's position shows whether it
    // was recycled (9) or left alone (1).
    GameObject* fourth = p.take(Vec3(9, 0, 0));
    EXPECT_EQ(p.ownedCount(), 3);
    EXPECT_EQ(p.liveCount(), 3);
    EXPECT_EQ(sparksInWorld(), 4) << "three copies and the pristine one, never more";
    if (GetParam().handsOut) {
        ASSERT_EQ(fourth, first) << "the oldest live copy is recycled";
        // Recycling goes through the give-back steps: the copy is disabled and its onGivenBack
        // runs once before it is handed out again.
        EXPECT_EQ(spark(first).givenBack, 1);
        EXPECT_EQ(s.loggedCount("spark Spark.disable"), 1);
        EXPECT_NEAR(first->transform().position().x, 9.f, 1e-5f);
        // Age counts from the last take. The first copy has just been taken again and is now the
        // youngest, which leaves the second as the oldest.
        EXPECT_EQ(p.take(Vec3(0)), second) << "then the next oldest";
        EXPECT_EQ(s.loggedCount("request refused"), 0);
    } else {
        EXPECT_EQ(fourth, nullptr);
        EXPECT_EQ(s.loggedCount("ObjectPool \"Fx/Spark\": all 3 copies are in use; request refused"), 1);
        EXPECT_EQ(s.log().lines().size(), 1u) << "one line, nothing else";
        EXPECT_NEAR(first->transform().position().x, 1.f, 1e-5f) << "live copies are left alone";
        p.giveBack(*second);
        EXPECT_EQ(p.take(Vec3(0)), second) << "room again once one is given back";
    }
}

INSTANTIATE_TEST_SUITE_P(Policies, PoolCaps,
                         ::testing::Values(CapCase{PoolFullPolicy::RecycleOldest, true},
                                           CapCase{PoolFullPolicy::Refuse, false}));

TEST_F(Pools, DoubleOrForeignGiveBackIsLoggedAndIgnored) {
    ObjectPool& p = pool();
    GameObject* a = p.take(Vec3(0));
    GameObject* b = p.take(Vec3(0));
    // The static release finds the copy's pool from the object, so the two calls below are both
    // repeats, whichever way they come in. Each logs its own line, hence the count of 2.
    ASSERT_TRUE(ObjectPool::release(*a));
    s.log().clear();
    EXPECT_FALSE(p.giveBack(*a));
    EXPECT_FALSE(ObjectPool::release(*a));
    EXPECT_EQ(s.loggedCount("\"Spark\" was given back twice; ignored"), 2);
    EXPECT_EQ(spark(a).givenBack, 1);
    EXPECT_EQ(p.parkedCount(), 1) << "parked once, so it can be handed out once";

    GameObject& stranger = s.world().createObject("Stranger");
    EXPECT_FALSE(p.giveBack(stranger));
    EXPECT_TRUE(s.logged("\"Stranger\" is not one of its copies; ignored"));
    EXPECT_TRUE(stranger.activeSelf());

    // b is still out and a is parked once, so the first take returns a and the next has to make a
    // new copy.
    GameObject* c = p.take(Vec3(0));
    GameObject* d = p.take(Vec3(0));
    EXPECT_EQ(c, a);
    EXPECT_NE(d, a);
    EXPECT_NE(d, b);
}

TEST_F(Pools, DestroyedCopiesAreNeverHandedOut) {
    ObjectPool& p = pool({.prewarm = 2});
    GameObject* a = p.take(Vec3(0));
    GameObject* b = p.take(Vec3(0));
    // The Ref turns false once the object is gone. After that the raw pointers serve for
    // comparison and are not dereferenced.
    Ref<GameObject> aRef(a);
    s.world().destroy(*a);  // game code destroys a live copy
    EXPECT_FALSE(p.giveBack(*a)) << "a dying copy is not parked";
    // Refusing the dying copy still takes it off the live count: of two, b is left.
    EXPECT_EQ(p.liveCount(), 1);
    p.giveBack(*b);
    // Game code destroys a parked copy too.
    s.world().destroy(*b);
    // No frame has passed since b was destroyed, so it is still parked but dying. The pool has to
    // pass over it and make a third copy.
    GameObject* c = p.take(Vec3(0));
    ASSERT_NE(c, nullptr);
    EXPECT_NE(c, a);
    EXPECT_NE(c, b);
    s.step();
    EXPECT_FALSE(aRef);
    EXPECT_EQ(p.liveCount(), 1);
    EXPECT_EQ(p.parkedCount(), 0);
    EXPECT_NE(p.take(Vec3(0)), c);

    // A copy still out when its pool goes is destroyed when it is given back.
    Ref<GameObject> out(c);
    s.world().destroy(p.gameObject());
    s.step();
    ASSERT_TRUE(out);
    // With its pool gone the copy cannot be parked, yet release succeeds: it destroys the copy,
    // which disappears in the next step.
    EXPECT_TRUE(ObjectPool::release(*out));
    s.step();
    EXPECT_FALSE(out);
    EXPECT_EQ(ObjectPool::get(s.world(), kPath), nullptr);
}

TEST_F(Pools, AScenesPoolGoesWithItsSceneAndASurvivingOneStays) {
    const char* scene = R"({"objects": [{"name": "Effects", "components": [
        {"component": "ObjectPool", "templatePath": "Fx/Spark", "prewarm": 3, "capacity": 4,
         "whenFull": "Refuse"}]}]})";
    ASSERT_TRUE(s.loadSceneText("Level", scene));
    Ref<ObjectPool> p = ObjectPool::get(s.world(), kPath);
    ASSERT_TRUE(p);
    EXPECT_EQ(p->capacity, 4);
    EXPECT_EQ(p->whenFull, PoolFullPolicy::Refuse);
    EXPECT_EQ(p->parkedCount(), 3);
    Ref<GameObject> live = p->take(Vec3(0));

    // The reload takes effect at the end of a frame, so a step is needed before the old pool and
    // its live copy can be checked.
    s.world().scenes().reloadActiveScene();
    s.step();
    EXPECT_FALSE(p) << "the restart took the old pool";
    EXPECT_FALSE(live);
    ObjectPool* fresh = ObjectPool::get(s.world(), kPath);
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(fresh->liveCount(), 0);
    EXPECT_EQ(sparksInWorld(), 4) << "three parked and the pristine copy: nothing left from before";

    // A pool that survives loads keeps its parked copies; live ones at the root go with the scene.
    ASSERT_TRUE(s.loadSceneText("Other", R"({"objects": []})"));
    // The load of "Other" has removed the pool that "Level" declared, so this call makes a new one
    // with its own settings. Loading "Level" again below then brings in a second pool for the same
    // template.
    Ref<ObjectPool> kept = &pool({.prewarm = 2, .surviveLoads = true});
    Ref<GameObject> out = kept->take(Vec3(0));
    EXPECT_FALSE(out->isPersistent());
    ASSERT_TRUE(s.loadSceneText("Level", scene));
    ASSERT_TRUE(kept);
    EXPECT_FALSE(out);
    EXPECT_EQ(kept->liveCount(), 0);
    // Two were prewarmed and one was out when the scene changed. The lost copy is not made up for,
    // so one stays parked.
    EXPECT_EQ(kept->parkedCount(), 1);
    EXPECT_TRUE(s.logged(
        "ObjectPool \"Fx/Spark\": a pool for this template exists already; the later one is removed"));
    s.step();
    EXPECT_EQ(ObjectPool::get(s.world(), kPath), kept.get());
    EXPECT_NE(kept->take(Vec3(0)), nullptr);
}

}  // namespace
