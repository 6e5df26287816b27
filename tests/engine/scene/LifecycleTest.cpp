// The order in which the engine calls components, rule by rule as written in
// engine/scene/Lifecycle.h.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/World.h"
#include "engine/sequence/Sequence.h"
#include "engine/sequence/Timers.h"
#include "engine/tween/Tween.h"
#include "tests/engine/scene/SceneTestUtil.h"

using namespace engine;
using scenetest::Recorder;
using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::IsSupersetOf;
using ::testing::Not;

namespace {

// The "life " prefix marks the lines the tests compare. events() hands them back without it, so
// "life update" is matched as "update".
void note(const Component& c, const std::string& what) {
    c.world().log().info("life " + what);
}

// Sees, in awake, a component reference to an object built after it; in start,
// an object another component created in its own awake.
class Prober : public Component {
  public:
    template <class F>
    static void fields(F& f) {
        f("target", &Prober::target);
    }
    Ref<Recorder> target;
    void awake() override { note(*this, "probe.awake " + (target ? target->label : std::string("none"))); }
    void start() override {
        note(*this, std::string("probe.start ") + (world().find("Spawned") ? "yes" : "no"));
    }
};

class Spawner : public Component {
  public:
    // Runs in the middle of a load's awake pass. The new object carries no Recorder, so it leaves
    // no entry of its own; Prober::start looks for it by name instead.
    void awake() override { world().createObject("Spawned"); }
};

// Creates an object with a Recorder from the phase named in `when`.
class Maker : public Component {
  public:
    template <class F>
    static void fields(F& f) {
        f("when", &Maker::when);
    }
    std::string when;
    bool made = false;
    // Each phase method calls this with its own phase name, and it acts when that equals `when`.
    // `made` keeps the per-frame phases from creating another object in later frames.
    void make(const char* phase) {
        if (made || when != phase) return;
        made = true;
        auto& g = world().createObject(std::string("Born-") + phase);
        // addComponent wakes the Recorder before it returns, so awake and enable are logged first;
        // `frames` then switches on its fixed, update and late entries.
        g.addComponent<Recorder>().frames = true;
    }
    void start() override { make("start"); }
    void fixedUpdate() override { make("fixed"); }
    void update() override { make("update"); }
    void lateUpdate() override { make("late"); }
};

// Records a frame's phases in one place.
class Phases : public Component {
  public:
    void start() override {
        note(*this, "start");
        startSequence(everyFrame());
        startSequence(atEndOfFrame());
        invokeRepeating(
            "tick", [this] { note(*this, "timer"); }, 0.02f, 0.02f);
        // The test compares the second of two 0.02 s frames. The tween's 0.04 s run out in that
        // frame, and the timer's 0.02 s period gives one tick in it, so these durations and the
        // test's frame length must change together.
        tween::value(gameObject(), 0, 1, 0.04f, [](float) {}).onComplete([this] { note(*this, "tween"); });
    }
    void fixedUpdate() override { note(*this, "fixed"); }
    void update() override {
        note(*this, "update");
        // Both requests are made in update but carried out at the end of the frame: the log shows
        // them after "eof". The object must have a child named Doomed, since the result of
        // findChild is dereferenced.
        if (world().time().frameCount == 2) {
            world().destroy(*gameObject().findChild("Doomed"));
            world().scenes().loadScene("Empty");
        }
    }
    void lateUpdate() override { note(*this, "late"); }
    // The loop has no exit: co_await hands control back on each round, and the sequence ends when
    // its object is deactivated or its component goes. The wait comes before the note, so the
    // first "seq" appears a frame after start.
    Sequence everyFrame() {
        for (;;) {
            co_await nextFrame();
            note(*this, "seq");
        }
    }
    Sequence atEndOfFrame() {
        for (;;) {
            co_await endOfFrame();
            note(*this, "eof");
        }
    }
};

// Logs from each service callback in the same form as note(), so that service calls and component
// calls stand in one list and their order can be compared.
class ProbeService : public Service {
  public:
    explicit ProbeService(World& w) : w_(w) {}
    const char* name() const override { return "probe"; }
    void beginFrame() override { w_.log().info("life svc.begin"); }
    void fixedStep(float) override { w_.log().info("life svc.fixed"); }
    void frameUpdate(float) override { w_.log().info("life svc.frame"); }
    void render() override { w_.log().info("life svc.render"); }
    void sceneUnloading(const SceneInfo& s) override { w_.log().info("life svc.unloading " + s.name); }
    void sceneLoaded(const SceneInfo& s) override { w_.log().info("life svc.loaded " + s.name); }

  private:
    World& w_;
};

class Looper : public Component {
  public:
    void start() override {
        startSequence(loop());
        // With a first delay of 0 and a period of 0.1 s there is one beat by the second frame and
        // two more in the following 0.2 s. The name "beat" is the key that isInvoking asks for.
        invokeRepeating(
            "beat", [this] { note(*this, "beat"); }, 0.f, 0.1f);
    }
    Sequence loop() {
        for (;;) {
            co_await nextFrame();
            note(*this, "loop");
        }
    }
};

class LifecycleTest : public scenetest::SceneTest {
  protected:
    // Scene JSON refers to components by these strings, so they must be registered before a test
    // calls load. Types added just through addComponent, such as Stubborn or Killer, need no
    // entry.
    void SetUp() override {
        SceneTest::SetUp();
        world().registry().add<Prober>("Prober");
        world().registry().add<Spawner>("Spawner");
        world().registry().add<Maker>("Maker");
        world().registry().add<Phases>("Phases");
        world().registry().add<Looper>("Looper");
    }
    int count(const std::string& e) {
        auto ev = events();
        return int(std::count(ev.begin(), ev.end(), e));
    }
};

TEST_F(LifecycleTest, AwakeAndEnableRunParentFirstInSceneOrderAfterTheWholeTreeIsBuilt) {
    // Prober stands first so that its awake is the first call of all. That it can already read
    // late-label, from a component of the last object, shows that the tree and its references are
    // complete before the awake pass begins.
    ASSERT_TRUE(load(R"({"objects": [
        {"name": "A", "components": [{"component": "Prober", "target": "/Late"},
                                     {"component": "Recorder"}, {"component": "Recorder", "label": "A#2"}],
         "children": [
            {"name": "A1", "components": [{"component": "Recorder"}],
             "children": [{"name": "A1a", "components": [{"component": "Recorder"}]}]},
            {"name": "A2", "components": [{"component": "Recorder", "enabled": false}]},
            {"name": "Asleep", "active": false, "components": [{"component": "Recorder"}]}]},
        {"name": "B", "components": [{"component": "Spawner"}, {"component": "Recorder"}]},
        {"name": "Late", "components": [{"component": "Recorder", "label": "late-label"}]}
    ]})"));
    // A disabled component wakes but is not enabled; an inactive object does not wake.
    EXPECT_THAT(events(),
                ElementsAre("probe.awake late-label", "A.awake", "A.enable", "A#2.awake", "A#2.enable",
                            "A1.awake", "A1.enable", "A1a.awake", "A1a.enable", "A2.awake", "B.awake",
                            "B.enable", "late-label.awake", "late-label.enable"));

    // start comes with the first frame, in creation order, once, after every object exists.
    clearLog();
    step();
    EXPECT_THAT(events(), ElementsAre("probe.start yes", "A.start", "A#2.start", "A1.start", "A1a.start",
                                      "B.start", "late-label.start"));
    clearLog();
    step(3);
    EXPECT_THAT(events(), IsEmpty());

    // The inactive object wakes on first activation and starts on the next frame.
    world().find("A")->findChild("Asleep")->setActive(true);
    EXPECT_THAT(events(), ElementsAre("Asleep.awake", "Asleep.enable"));
    step();
    EXPECT_THAT(events(), ElementsAre("Asleep.awake", "Asleep.enable", "Asleep.start"));

    // The disabled component starts only once it is enabled, before its first update.
    clearLog();
    auto* a2 = world().find("A/A2")->getComponent<Recorder>();
    a2->frames = true;
    step();
    EXPECT_THAT(events(), IsEmpty());
    a2->setEnabled(true);
    // A default step is 1/60 s, shorter than the 0.02 s fixed step, so a frame may hold no fixed
    // step. The six frames before make 0.1 s, or five fixed steps; this one ends at about 0.117 s,
    // short of 0.12 s, hence no "A2.fixed". Another step() added above would shift that.
    step();
    EXPECT_THAT(events(), ElementsAre("A2.enable", "A2.start", "A2.update", "A2.late"));
    clearLog();
    a2->setEnabled(false);
    step();
    a2->setEnabled(true);
    EXPECT_THAT(events(), ElementsAre("A2.disable", "A2.enable"));
}

TEST_F(LifecycleTest, AddComponentAtRunTimeWakesAtOnceOnAnActiveObjectOnly) {
    auto& on = world().createObject("On");
    auto& off = world().createObject("Off");
    off.setActive(false);
    on.addComponent<Recorder>();
    EXPECT_THAT(events(), ElementsAre("On.awake", "On.enable"));
    off.addComponent<Recorder>();
    EXPECT_THAT(events(), ElementsAre("On.awake", "On.enable"));
    step();
    EXPECT_THAT(events(), ElementsAre("On.awake", "On.enable", "On.start"));
    clearLog();
    off.setActive(true);
    step();
    EXPECT_THAT(events(), ElementsAre("Off.awake", "Off.enable", "Off.start"));
}

TEST_F(LifecycleTest, OneFrameRunsItsPhasesInTheDocumentedOrder) {
    world().setService(ServiceId::Audio, std::make_unique<ProbeService>(world()));
    ASSERT_TRUE(load(R"({"objects": [
        {"name": "P", "components": [{"component": "Phases"}],
         "children": [{"name": "Doomed", "components": [{"component": "Recorder"}]}]}]})"));
    w->step(0.02f);                          // one fixed step per frame
    EXPECT_THAT(events(), Contains("eof"));  // an end-of-frame wait started in start() ends this frame
    clearLog();
    // The teardown closes the frame: Doomed, destroyed from update, goes before the old scene
    // unloads, and the new scene's objects are awake before sceneLoaded is called. P has no
    // Recorder, so its own end leaves no entry.
    w->step(0.02f);
    EXPECT_THAT(events(),
                ElementsAre("svc.begin", "fixed", "svc.fixed", "update", "seq", "timer", "tween", "svc.frame",
                            "late", "svc.render", "eof", "Doomed.disable", "Doomed.destroy",
                            "svc.unloading Test", "Fresh.awake", "Fresh.enable", "svc.loaded Empty"));
    EXPECT_EQ(world().scenes().activeSceneName(), "Empty");
    EXPECT_EQ(world().find("P"), nullptr);
    EXPECT_NE(world().find("Fresh"), nullptr);
}

TEST_F(LifecycleTest, FixedStepsSeeTheFixedDeltaAndNewObjectsJoinTheNextPhase) {
    struct Checker : Component {
        float seen = -1;
        bool inFixed = false;
        void fixedUpdate() override {
            seen = world().time().deltaTime;
            inFixed = world().time().inFixedStep;
        }
    };
    auto& c = world().createObject("Check").addComponent<Checker>();
    // 0.05 s holds two fixed steps of 0.02 s, with 0.01 s left over. Inside them deltaTime reads
    // 0.02, and once the frame is over it must read 0.05 again.
    world().step(0.05f);
    EXPECT_FLOAT_EQ(c.seen, 0.02f);
    EXPECT_TRUE(c.inFixed);
    EXPECT_FLOAT_EQ(world().time().deltaTime, 0.05f);
    EXPECT_FALSE(world().time().inFixedStep);

    ASSERT_TRUE(load(R"({"objects": [
        {"name": "M1", "components": [{"component": "Maker", "when": "update"}]},
        {"name": "M2", "components": [{"component": "Maker", "when": "fixed"}]},
        {"name": "M3", "components": [{"component": "Maker", "when": "late"}]}]})"));
    clearLog();
    w->step(0.02f);
    // Made in a fixed step: starts before this frame's update. Made in update or
    // lateUpdate: awake at once, start and update on the next frame.
    EXPECT_THAT(events(), ElementsAre("Born-fixed.awake", "Born-fixed.enable", "Born-fixed.start",
                                      "Born-update.awake", "Born-update.enable", "Born-fixed.update",
                                      "Born-late.awake", "Born-late.enable", "Born-fixed.late"));
    clearLog();
    // The pending starts run before the frame's first phase. After that each phase goes through
    // the objects in creation order, which is the order the previous frame made them in: fixed,
    // update, late.
    w->step(0.02f);
    EXPECT_THAT(events(),
                ElementsAre("Born-update.start", "Born-late.start", "Born-fixed.fixed", "Born-update.fixed",
                            "Born-late.fixed", "Born-fixed.update", "Born-update.update", "Born-late.update",
                            "Born-fixed.late", "Born-update.late", "Born-late.late"));
}

TEST_F(LifecycleTest, DestructionWaitsForTheEndOfTheFrameThenDisablesAndDestroysParentFirst) {
    struct Killer : Component {
        Ref<GameObject> victim;
        bool seenInLate = false;
        // The Ref empties with its target, so frames after the kill skip the call. lateUpdate
        // looks at it again after destroy was requested; `seenInLate` is rewritten each frame, so
        // the test has to read it right after the frame of the kill.
        void update() override {
            if (victim) world().destroy(*victim);
        }
        void lateUpdate() override { seenInLate = bool(victim); }
    };
    ASSERT_TRUE(load(R"({"objects": [
        {"name": "Root", "components": [{"component": "Recorder"},
                                        {"component": "Recorder", "label": "Root#off", "enabled": false}],
         "children": [{"name": "C1", "components": [{"component": "Recorder"}],
                       "children": [{"name": "C1a", "components": [{"component": "Recorder"}]}]},
                      {"name": "C2", "active": false, "components": [{"component": "Recorder"}]}]},
        {"name": "Other", "components": [{"component": "Recorder", "frames": true}]}]})"));
    auto& killer = world().createObject("Killer").addComponent<Killer>();
    step();
    killer.victim = world().find("Root");
    Ref<GameObject> c1(world().find("Root/C1"));
    clearLog();
    // Each component gets its disable and destroy together before the next one is reached: first
    // the object's own components, then its children, depth first.
    w->step(0.02f);
    EXPECT_TRUE(killer.seenInLate) << "the object stays until the end of the frame";
    EXPECT_FALSE(c1);
    // The other objects' phases all ran before; the disabled component gets no
    // onDisable; the never-woken inactive object gets no call at all.
    EXPECT_THAT(events(),
                ElementsAre("Other.fixed", "Other.update", "Other.late", "Root.disable", "Root.destroy",
                            "Root#off.destroy", "C1.disable", "C1.destroy", "C1a.disable", "C1a.destroy"));
    EXPECT_EQ(world().objectCount(), 2u);  // Other and Killer
}

// What onDisable and onDestroy start (a sequence, a timer, a child object) goes with the component.
class Stubborn : public Component {
  public:
    // Points at a counter in the test, which must outlive the frames run there. Setting it after
    // addComponent returns is soon enough, as nothing here uses it before the component is
    // disabled.
    int* calls = nullptr;
    Sequence again() {
        for (;;) {
            co_await nextFrame();
            ++*calls;
        }
    }
    void onDisable() override { startSequence(again()); }
    void onDestroy() override {
        invokeRepeating(
            "tick", [this] { ++*calls; }, 0.1f, 0.1f);
        world().createObject("Orphan", &transform()).addComponent<Recorder>();
    }
};

TEST_F(LifecycleTest, WhatTheLastCallbacksStartGoesWithTheComponent) {
    int calls = 0;
    auto& g = world().createObject("Stubborn");
    g.addComponent<Stubborn>().calls = &calls;
    auto& solo = world().createObject("Solo");
    solo.addComponent<Stubborn>().calls = &calls;
    step();
    world().destroy(g);
    // The two ways out differ: g dies as a whole object, while Solo loses just its component. The
    // child made in onDestroy therefore gets a dying parent in one case and a living one in the
    // other.
    world().destroy(*solo.getComponent<Stubborn>());
    // Thirty frames are 0.5 s, enough for a surviving 0.1 s timer to fire several times and for a
    // surviving sequence to resume again and again.
    step(30);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(world().sequences().count(), 0u);
    EXPECT_EQ(world().timers().count(), 0u);
    EXPECT_EQ(world().find("Stubborn"), nullptr);
    // A child hung on the dying object goes with it; the one on the surviving object stays.
    EXPECT_THAT(events(), ElementsAre("Orphan.awake", "Orphan.enable", "Orphan.disable", "Orphan.destroy",
                                      "Orphan.awake", "Orphan.enable", "Orphan.start"));
    EXPECT_EQ(world().objectCount(), 2u);
}

TEST_F(LifecycleTest, DeactivationDisablesTheSubtreeAndStopsSequencesButNotTimers) {
    ASSERT_TRUE(load(R"({"objects": [
        {"name": "Parent", "components": [{"component": "Recorder"}, {"component": "Looper"}],
         "children": [{"name": "Kid", "components": [{"component": "Recorder"}]},
                      {"name": "Sleeper", "active": false, "components": [{"component": "Recorder"}]}]}]})"));
    step(2);
    EXPECT_EQ(count("loop"), 1);
    EXPECT_EQ(count("beat"), 1);
    auto* parent = world().find("Parent");
    clearLog();
    parent->setActive(false);
    EXPECT_THAT(events(), ElementsAre("Parent.disable", "Kid.disable"));
    step(12);  // 0.2 s
    EXPECT_EQ(count("loop"), 0) << "a deactivated object's sequences stop";
    EXPECT_EQ(count("beat"), 2) << "its repeating timers go on";
    clearLog();
    parent->setActive(true);
    // The timer is still running, but no beat falls into these frames: 2 + 12 + 3 of them make
    // about 0.283 s, and the next beat is due at about 0.3 s. More frames here would add a "beat"
    // to the list.
    step(3);
    EXPECT_THAT(events(), ElementsAre("Parent.enable", "Kid.enable")) << "no second start, no resumed loop";
    EXPECT_TRUE(parent->getComponent<Looper>()->isInvoking("beat"));
}

}  // namespace

// The world walks each phase through a list of the components that override
// it; the calls must be the very ones walking every component gives.
static_assert(phasesOf<Prober>() == 0, "start() and awake() only: in no per-frame list");
// Checked at compile time: Recorder belongs to each per-frame list, so the next test can follow it
// through all of them.
static_assert(phasesOf<Recorder>() == Component::AllPhases);

TEST_F(LifecycleTest, PerPhaseListsKeepCreationOrderThroughDisableAndEnable) {
    struct Toggler : Component {
        Recorder* other = nullptr;
        void update() override {
            // Once `other` is set, each update flips it again, so the test fills it in just before
            // the one frame it looks at.
            if (other) other->setEnabled(!other->enabled());
        }
    };
    // Both ways of walking face the same expectations. Loading an empty scene at the top clears
    // out the objects of the previous pass, and the setting is put back at the end.
    for (bool everyComponent : {false, true}) {
        SCOPED_TRACE(everyComponent ? "walking every component" : "per-phase lists");
        ASSERT_TRUE(load(R"({"objects": []})"));
        world().setWalkEveryComponent(everyComponent);
        std::vector<Recorder*> r;
        for (const char* name : {"A", "B", "C"}) {
            auto& g = world().createObject(name);
            g.addComponent<Prober>();  // no per-frame methods between the ones that have them
            r.push_back(&g.addComponent<Recorder>());
            r.back()->frames = true;
        }
        w->step(0.02f);
        // Re-enabled, A goes back to its place, not to the end.
        r[0]->setEnabled(false);
        r[0]->setEnabled(true);
        r[1]->setEnabled(false);
        clearLog();
        w->step(0.02f);
        EXPECT_THAT(events(), ElementsAre("A.fixed", "C.fixed", "A.update", "C.update", "A.late", "C.late"));
        // Toggled from an update: B is back for the phases after it.
        auto& t = world().createObject("T").addComponent<Toggler>();
        // `other` is still null here, so T gets its first frame over with while B stays disabled.
        w->step(0.02f);
        t.other = r[1];
        clearLog();
        w->step(0.02f);
        // A superset is enough because A and C log their own phases in the same frame.
        EXPECT_THAT(events(), IsSupersetOf({"B.enable", "B.late"}));
        EXPECT_EQ(count("B.update"), 0) << "B sits before T: its update has passed";
        world().setWalkEveryComponent(false);
    }
}
