// Timed sequences: each kind of wait, nesting, and every way a sequence stops —
// by handle, with its component or object, on deactivation, and from inside itself.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>

#include "engine/sequence/Sequence.h"
#include "tests/engine/scene/SceneTestUtil.h"

using namespace engine;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

// What the sequences saw, kept outside the component so it outlives it.
struct Probe {
    // Entries read "text@frame" in the order the bodies ran. Tests clear it between phases, so
    // each expectation lists just that phase.
    std::vector<std::string> trace;
    int alive = 0;  // sequence frames not yet destroyed (each holds one Alive)
};

// Declared as the first local of each sequence body, so it counts up when the body starts and down
// when its frame is freed, whether by finishing or by being stopped. A sequence that was created
// but not started is not counted. Copying is deleted because a copy would count down without
// having counted up.
struct Alive {
    explicit Alive(Probe* p) : p_(p) { ++p_->alive; }
    ~Alive() { --p_->alive; }
    Alive(const Alive&) = delete;
    Alive& operator=(const Alive&) = delete;
    Probe* p_;
};

class Host : public Component {
  public:
    // Must be set before a sequence starts, because both Alive and mark() dereference it without a
    // check.
    Probe* probe = nullptr;
    bool flag = false;
    // The handle stopSelf() stops. The test can fill it in only after startSequence has returned,
    // which is why stopSelf() waits a frame before reading it.
    SequenceHandle own = 0;
    // Optional hooks that let a test act from inside a frame. Both start empty and are checked
    // before the call, since calling an empty std::function throws.
    std::function<void(Host&)> onUpdate, onLate;

    void update() override {
        if (onUpdate) onUpdate(*this);
    }
    void lateUpdate() override {
        if (onLate) onLate(*this);
    }
    void mark(const std::string& s) {
        probe->trace.push_back(s + "@" + std::to_string(world().time().frameCount));
    }

    Sequence waitSeconds(float s) {
        Alive a(probe);
        mark("begin");
        co_await seconds(s);
        mark("end");
    }
    Sequence waitRealSeconds(float s) {
        Alive a(probe);
        co_await realSeconds(s);
        mark("real");
    }
    // Two waits in a row show that each costs a whole frame: started at frame 120, it marks at 121
    // and 122.
    Sequence waitNextFrame() {
        Alive a(probe);
        co_await nextFrame();
        mark("next");
        co_await nextFrame();
        mark("next2");
    }
    Sequence waitEndOfFrame() {
        Alive a(probe);
        co_await endOfFrame();
        mark("eof");
    }
    Sequence waitUntil() {
        Alive a(probe);
        mark("begin");
        // The condition is read again in later frames through the captured this, so a test can set
        // flag from outside. If it already holds, the body goes on without giving up the frame.
        co_await until([this] { return flag; });
        mark("end");
    }
    // A negative s skips the wait, so the child finishes inside the parent's co_await. Zero still
    // waits, and resumes in the next frame.
    Sequence child(float s) {
        Alive a(probe);
        mark("c1");
        if (s >= 0) co_await seconds(s);
        mark("c2");
    }
    Sequence parent(float s) {
        Alive a(probe);
        mark("p1");
        // The child runs at once up to its own first wait, and the parent resumes in the same
        // frame the child ends in.
        co_await child(s);
        mark("p2");
        co_await nextFrame();
        mark("p3");
    }
    Sequence grandparent() {
        Alive a(probe);
        mark("g1");
        co_await parent(0.1f);
        mark("g2");
    }
    // Deactivates its own object, at once or after a frame.
    Sequence hideSelf(bool wait) {
        Alive a(probe);
        if (wait) co_await nextFrame();
        mark("hide");
        // Deactivating the object stops its sequences, but the body now running cannot be cut off
        // in the middle: it goes on to its next co_await and is freed there. Hence "after-hide" is
        // marked and "never" is not.
        gameObject().setActive(false);
        mark("after-hide");
        co_await nextFrame();
        mark("never");
    }
    // Hides the object without ever waiting, so the child is already complete when control returns
    // to the parent. The parent must still not go on.
    Sequence hideSelfAndReturn() {
        Alive a(probe);
        mark("c-hide");
        gameObject().setActive(false);
        co_return;
    }
    // Takes a sequence that has been created but not started. The inner body begins only at the
    // co_await, so "p1" comes before its first mark.
    Sequence parentOf(Sequence inner) {
        Alive a(probe);
        mark("p1");
        co_await std::move(inner);
        mark("p-never");
    }
    Sequence destroySelf() {
        Alive a(probe);
        // Destruction is put off to the end of the frame, after the endOfFrame wait has resumed,
        // so "eof" is still marked.
        world().destroy(gameObject());
        co_await endOfFrame();
        mark("eof");
        co_await nextFrame();
        mark("never");
    }
    Sequence stopSelfThenNest() {
        Alive a(probe);
        // This stops the running sequence as well. The body still reaches the next line, but the
        // child is not started and leaves no "c1".
        stopAllSequences();
        co_await child(0.1f);
        mark("never");
    }
    Sequence stopSelf() {
        Alive a(probe);
        co_await nextFrame();
        stopSequence(own);
        mark("after-stop");
        co_await nextFrame();
        mark("never");
    }
};

// The probe belongs to the fixture and not to the world, so it can still be read once the world
// and its components are gone.
class SequenceTest : public scenetest::SceneTest {
  protected:
    void SetUp() override {
        SceneTest::SetUp();
        auto& g = world().createObject("Host");
        host = &g.addComponent<Host>();
        host->probe = &probe;
    }
    void TearDown() override {
        // The base class destroys the world here, and with it any sequence still waiting. The
        // count is only meaningful after that, so this call has to come first.
        SceneTest::TearDown();
        EXPECT_EQ(probe.alive, 0) << "every sequence frame is freed with the world";
    }
    const std::vector<std::string>& trace() const { return probe.trace; }
    Probe probe;
    // Owned by the world. It dangles once a test has destroyed the object and stepped.
    Host* host = nullptr;
};

TEST_F(SequenceTest, EachWaitResumesInItsFrame) {
    host->startSequence(host->waitSeconds(2.f));
    EXPECT_THAT(trace(), ElementsAre("begin@0")) << "a sequence runs at once up to its first wait";
    // 119 frames are 1.983 s, just short of the 2 s wait; the next step completes it.
    step(119);
    EXPECT_THAT(trace(), ElementsAre("begin@0"));
    step();
    EXPECT_THAT(trace(), ElementsAre("begin@0", "end@120"));

    probe.trace.clear();
    host->startSequence(host->waitSeconds(0.f));
    host->startSequence(host->waitNextFrame());
    step(2);
    EXPECT_THAT(trace(), ElementsAre("begin@120", "end@121", "next@121", "next2@122"));

    probe.trace.clear();
    host->startSequence(host->waitUntil());
    // Frames 123 to 127 pass with the flag down. It is raised between frames, so the check in
    // frame 128 is the first to see it.
    step(5);
    host->flag = true;
    step();
    EXPECT_THAT(trace(), ElementsAre("begin@122", "end@128"));
    probe.trace.clear();
    host->startSequence(host->waitUntil());  // already true: no wait at all
    EXPECT_THAT(trace(), ElementsAre("begin@128", "end@128"));

    // End of frame: after every lateUpdate of the frame that started the wait.
    probe.trace.clear();
    // Started from update() of frame 130, the wait has that frame's lateUpdate still ahead of it,
    // so "late" must be marked before "eof".
    host->onUpdate = [](Host& h) {
        if (h.world().time().frameCount == 130) h.startSequence(h.waitEndOfFrame());
    };
    host->onLate = [](Host& h) {
        if (h.world().time().frameCount == 130) h.mark("late");
    };
    step(3);
    EXPECT_THAT(trace(), ElementsAre("late@130", "eof@130"));
    EXPECT_EQ(world().sequences().count(), 0u);
}

TEST_F(SequenceTest, GameSecondsStandStillAtTimeScaleZeroRealSecondsDoNot) {
    world().time().timeScale = 0.f;
    host->startSequence(host->waitSeconds(0.1f));
    host->startSequence(host->waitRealSeconds(0.1f));
    // 0.1 s is six frames, so the real wait ends at 6. The game wait gains nothing in these 60
    // frames and needs six more once time runs again, ending at 66.
    step(60);
    EXPECT_THAT(trace(), ElementsAre("begin@0", "real@6"));
    world().time().timeScale = 1.f;
    step(6);
    EXPECT_THAT(trace(), ElementsAre("begin@0", "real@6", "end@66"));
}

TEST_F(SequenceTest, NestedSequencesRunInsideTheirParent) {
    SequenceHandle h = host->startSequence(host->parent(0.5f));
    EXPECT_THAT(trace(), ElementsAre("p1@0", "c1@0"));
    EXPECT_TRUE(host->isSequenceRunning(h));
    step(29);
    EXPECT_THAT(trace(), ElementsAre("p1@0", "c1@0"));
    step();
    EXPECT_THAT(trace(), ElementsAre("p1@0", "c1@0", "c2@30", "p2@30"));
    step();
    EXPECT_THAT(trace(), ElementsAre("p1@0", "c1@0", "c2@30", "p2@30", "p3@31"));
    EXPECT_FALSE(host->isSequenceRunning(h));

    // A child that never waits lets the parent go straight on.
    probe.trace.clear();
    host->startSequence(host->parent(-1.f));
    EXPECT_THAT(trace(), ElementsAre("p1@31", "c1@31", "c2@31", "p2@31"));
    step();
    EXPECT_EQ(trace().back(), "p3@32");

    // Three levels.
    probe.trace.clear();
    host->startSequence(host->grandparent());
    // Started at frame 32, the innermost 0.1 s wait ends at 38. The parent's nextFrame brings "p3"
    // at 39, and the grandparent resumes in that same frame.
    step(8);
    EXPECT_THAT(trace(), ElementsAre("g1@32", "p1@32", "c1@32", "c2@38", "p2@38", "p3@39", "g2@39"));
    EXPECT_EQ(probe.alive, 0);
    EXPECT_EQ(world().sequences().count(), 0u);
}

TEST_F(SequenceTest, StopByHandleStopsTheNestedChildToo) {
    SequenceHandle a = host->startSequence(host->parent(1.f));
    SequenceHandle b = host->startSequence(host->waitSeconds(1.f));
    EXPECT_NE(a, b);
    // The parent, its child and the separate wait hold one frame each.
    EXPECT_EQ(probe.alive, 3);
    host->stopSequence(a);
    EXPECT_EQ(probe.alive, 1) << "the parent's and the child's frames are gone at once";
    EXPECT_FALSE(host->isSequenceRunning(a));
    EXPECT_TRUE(host->isSequenceRunning(b));
    host->stopSequence(a);  // twice, or a handle that never was: nothing happens
    host->stopSequence(0);
    host->stopSequence(987654);
    // Runs past frame 60, where both one-second waits would have ended. Only the one that was not
    // stopped leaves an "end".
    step(70);
    EXPECT_THAT(trace(), ElementsAre("p1@0", "c1@0", "begin@0", "end@60"));

    host->startSequence(host->waitSeconds(1.f));
    host->startSequence(host->parent(1.f));
    host->stopAllSequences();
    EXPECT_EQ(probe.alive, 0);
    EXPECT_EQ(world().sequences().count(), 0u);
}

TEST_F(SequenceTest, SequencesStopWithTheirComponentOrObject) {
    auto& other = world().createObject("Other");
    auto& h2 = other.addComponent<Host>();
    h2.probe = &probe;
    h2.startSequence(h2.parent(1.f));
    host->startSequence(host->waitSeconds(1.f));
    EXPECT_EQ(probe.alive, 3);

    world().destroy(h2);
    EXPECT_EQ(probe.alive, 3) << "destruction waits for the end of the frame";
    step();
    EXPECT_EQ(probe.alive, 1);
    world().destroy(host->gameObject());
    step();
    EXPECT_EQ(probe.alive, 0);
    // Long enough for both one-second waits to have run out, so a sequence that had survived would
    // show up in the trace.
    step(70);
    EXPECT_THAT(trace(), ElementsAre("p1@0", "c1@0", "begin@0"));

    // An inactive object cannot run a sequence: the body never starts.
    auto& off = world().createObject("Off");
    off.setActive(false);
    auto& h3 = off.addComponent<Host>();
    h3.probe = &probe;
    // Handle 0 means nothing was started. The body would have marked "begin" first, so an
    // unchanged trace shows that it did not run.
    EXPECT_EQ(h3.startSequence(h3.waitSeconds(0.1f)), 0u);
    EXPECT_EQ(probe.alive, 0);
    EXPECT_EQ(trace().size(), 3u);
}

TEST_F(SequenceTest, ASequenceThatDeactivatesOrDestroysItsOwnObjectEndsCleanly) {
    host->startSequence(host->hideSelf(false));
    EXPECT_THAT(trace(), ElementsAre("hide@0", "after-hide@0"));
    EXPECT_EQ(probe.alive, 0);
    // The sequence left the object inactive, and an inactive object refuses to start another one.
    host->gameObject().setActive(true);
    host->startSequence(host->hideSelf(true));
    step(3);
    EXPECT_THAT(trace(), ElementsAre("hide@0", "after-hide@0", "hide@1", "after-hide@1"));
    EXPECT_EQ(probe.alive, 0);

    // A nested child that hides the object before its first wait, and one after.
    probe.trace.clear();
    host->gameObject().setActive(true);
    host->startSequence(host->parentOf(host->hideSelfAndReturn()));
    EXPECT_THAT(trace(), ElementsAre("p1@3", "c-hide@3"));
    EXPECT_EQ(probe.alive, 0);
    host->gameObject().setActive(true);
    host->startSequence(host->parentOf(host->hideSelf(true)));
    step(3);
    EXPECT_THAT(trace(), ElementsAre("p1@3", "c-hide@3", "p1@3", "hide@4", "after-hide@4"));
    EXPECT_EQ(probe.alive, 0);
    EXPECT_EQ(world().sequences().count(), 0u);

    // Stopping itself by handle: the current step finishes, nothing after the next wait.
    probe.trace.clear();
    host->gameObject().setActive(true);
    // The handle is stored at frame 6 and used at frame 7, when the body resumes from its first
    // wait.
    host->own = host->startSequence(host->stopSelf());
    step(3);
    EXPECT_THAT(trace(), ElementsAre("after-stop@7"));
    EXPECT_EQ(probe.alive, 0);
    // A stopped sequence that then awaits a sub-sequence does not start it.
    probe.trace.clear();
    host->startSequence(host->parentOf(host->stopSelfThenNest()));
    step(10);
    EXPECT_THAT(trace(), ElementsAre("p1@9"));
    EXPECT_EQ(probe.alive, 0);
    EXPECT_EQ(world().sequences().count(), 0u);

    // Destroying its own object: the end of that frame still comes, then it is over.
    probe.trace.clear();
    // Started between frames at 19, so the first end of frame it can meet is that of frame 20. The
    // object goes after that mark, and host must not be used from then on.
    host->startSequence(host->parentOf(host->destroySelf()));
    step(3);
    EXPECT_THAT(trace(), ElementsAre("p1@19", "eof@20"));
    EXPECT_EQ(probe.alive, 0);
    EXPECT_EQ(world().find("Host"), nullptr);
}

}  // namespace
