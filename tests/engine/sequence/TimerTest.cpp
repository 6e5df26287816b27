// Repeating timers and delayed calls keyed per component.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/sequence/Timers.h"
#include "tests/engine/scene/SceneTestUtil.h"

using namespace engine;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

// Adds nothing to Component. The tests need only a component to own the timers, since keys and
// lifetime are tied to it.
class Owner : public Component {};

class TimerTest : public scenetest::SceneTest {
  protected:
    void SetUp() override {
        SceneTest::SetUp();
        owner = &world().createObject("Owner").addComponent<Owner>();
    }
    int64_t frame() { return world().time().frameCount; }
    // A callback that notes the frame it ran in.
    std::function<void()> noting(std::vector<int64_t>& out) {
        // Keeps a reference to the vector, so the vector must outlive each step in which the timer
        // can still fire.
        return [this, &out] { out.push_back(frame()); };
    }
    Owner* owner = nullptr;
};

TEST_F(TimerTest, RepeatsAtOnceOrAfterADelayThenEveryInterval) {
    std::vector<int64_t> now, later, once;
    owner->invokeRepeating("now", noting(now), 0.f, 0.5f);
    EXPECT_THAT(now, ElementsAre(0)) << "a zero delay calls inside invokeRepeating";
    owner->invokeRepeating("later", noting(later), 1.f, 0.5f);
    owner->invoke("once", noting(once), 0.25f);
    EXPECT_TRUE(owner->isInvoking("later"));
    EXPECT_TRUE(owner->isInvoking("once"));
    // At 60 frames a second, 0.5 s is 30 frames. "now" counts from frame 0, "later" first waits 60
    // frames, and "once" fires at 15 and then gives up its key.
    step(120);
    EXPECT_THAT(now, ElementsAre(0, 30, 60, 90, 120));
    EXPECT_THAT(later, ElementsAre(60, 90, 120));
    EXPECT_THAT(once, ElementsAre(15));
    EXPECT_FALSE(owner->isInvoking("once"));

    owner->cancelInvoke("now");
    EXPECT_FALSE(owner->isInvoking("now"));
    EXPECT_TRUE(owner->isInvoking("later"));
    // Cancelling an unknown key does nothing, and "later" keeps its rhythm.
    owner->cancelInvoke("not-a-key");
    step(60);
    EXPECT_THAT(now, ElementsAre(0, 30, 60, 90, 120));
    EXPECT_THAT(later, ElementsAre(60, 90, 120, 150, 180));
    owner->cancelAllInvokes();
    EXPECT_EQ(world().timers().count(), 0u);
}

TEST_F(TimerTest, KeysArePerComponentAndRestartingAKeyReplacesItsTimer) {
    auto& other = world().createObject("Other").addComponent<Owner>();
    std::vector<int64_t> a, b, theirs;
    owner->invokeRepeating("spawn", noting(a), 0.f, 1.f);
    other.invokeRepeating("spawn", noting(theirs), 0.f, 1.f);
    step(30);
    // At frame 30 this replaces the timer that was due at 60. The new one fires after 0.5 s, at
    // 60, then at 120. The other component's "spawn" has the same key but is not affected.
    owner->invokeRepeating("spawn", noting(b), 0.5f, 1.f);  // cancel and restart in one call
    step(120);
    EXPECT_THAT(a, ElementsAre(0));
    EXPECT_THAT(b, ElementsAre(60, 120));
    EXPECT_THAT(theirs, ElementsAre(0, 60, 120));
    EXPECT_EQ(world().timers().count(), 2u);
}

TEST_F(TimerTest, ATimerMayCancelOrRestartItselfFromItsCallback) {
    int immediate = 0, third = 0, restarted = 0;
    // The zero delay makes the callback cancel its key while invokeRepeating is still running, so
    // the timer must not be left registered when that call returns.
    owner->invokeRepeating(
        "immediate",
        [&] {
            ++immediate;
            owner->cancelInvoke("immediate");
        },
        0.f, 0.1f);
    owner->invokeRepeating(
        "third",
        [&] {
            if (++third == 3) owner->cancelInvoke("third");
        },
        0.1f, 0.1f);
    std::vector<int64_t> frames;
    // A named std::function captured by reference, so that the callback can pass itself on when it
    // restarts its own key.
    std::function<void()> again = [&] {
        frames.push_back(frame());
        if (++restarted == 2) owner->invokeRepeating("again", again, 1.f, 1.f);
    };
    owner->invokeRepeating("again", again, 0.f, 0.5f);
    // "again" runs at 0 and 30, and the second call restarts it with a one-second delay and
    // interval, giving 90 and 150. The old 0.5 s interval must not add a call at 60.
    step(180);
    EXPECT_EQ(immediate, 1);
    EXPECT_EQ(third, 3);
    EXPECT_FALSE(owner->isInvoking("third"));
    EXPECT_THAT(frames, ElementsAre(0, 30, 90, 150));
    EXPECT_EQ(world().timers().count(), 1u);
}

TEST_F(TimerTest, TimersFollowGameTimeAndStopWithTheirComponent) {
    std::vector<int64_t> calls;
    owner->invokeRepeating("t", noting(calls), 0.5f, 0.5f);
    world().time().timeScale = 0.f;
    step(60);
    EXPECT_THAT(calls, IsEmpty()) << "timers stand still while the game is paused";
    world().time().timeScale = 1.f;
    // No time was gained during the 60 paused frames, so the full 0.5 s is still to come and the
    // first call falls on frame 90.
    step(30);
    EXPECT_THAT(calls, ElementsAre(90));

    // A disabled component's timer goes on; a destroyed one's stops at the end of that frame.
    owner->setEnabled(false);
    step(30);
    EXPECT_THAT(calls, ElementsAre(90, 120));
    world().destroy(*owner);
    // Like the component itself, the timer stays until the end of the next frame.
    EXPECT_TRUE(world().timers().count() == 1u);
    step();
    EXPECT_EQ(world().timers().count(), 0u);
    step(60);
    EXPECT_THAT(calls, ElementsAre(90, 120));
}

TEST_F(TimerTest, ALongFramePaysAFewMissedCallsAndDropsTheRest) {
    int calls = 0;
    owner->invokeRepeating(
        "t", [&] { ++calls; }, 0.1f, 0.1f);
    world().step(5.f);  // a hitch: fifty calls owed
    // The exact number of calls made up is left open. The test asks only for at least one and far
    // fewer than the fifty owed.
    EXPECT_GE(calls, 1);
    EXPECT_LE(calls, 8);
    int afterHitch = calls;
    step();
    EXPECT_EQ(calls, afterHitch) << "the dropped calls are not paid later";
    // With the step before it this makes seven frames, about 0.117 s: room for one 0.1 s interval
    // but not for two.
    step(6);
    EXPECT_EQ(calls, afterHitch + 1);

    // An interval of zero repeats once a frame, never more.
    int perFrame = 0;
    owner->invokeRepeating(
        "each", [&] { ++perFrame; }, 0.f, 0.f);
    step(5);
    // One call inside invokeRepeating for the zero delay, then one in each of the five frames.
    EXPECT_EQ(perFrame, 6);
}

TEST_F(TimerTest, DestroyAfterADelay) {
    auto& doomed = world().createObject("Doomed");
    // Turns false when the object is gone. The plain reference doomed may be used only before
    // that, so the last check goes through ref alone.
    Ref<GameObject> ref(&doomed);
    world().destroy(doomed, 0.5f);
    step(29);
    EXPECT_TRUE(ref);
    EXPECT_FALSE(doomed.isDestroying());
    step();
    EXPECT_FALSE(ref);

    // Destroyed sooner by other means: the delayed destroy finds nothing and does no harm.
    auto& early = world().createObject("Early");
    world().destroy(early, 0.5f);
    world().destroy(early);
    // Runs past frame 30 after the call, when the delayed destroy would have come due for an
    // object that no longer exists.
    step(60);
    EXPECT_EQ(world().find("Early"), nullptr);
    EXPECT_EQ(world().timers().count(), 0u);
}

}  // namespace
