// The frame clock: frame delta, scaled and unscaled time, and the fixed physics step.
#include <gtest/gtest.h>

#include "engine/World.h"
#include "engine/scene/Component.h"

namespace {

// Counts the calls the world makes, so the tests can compare fixed steps with frames.
struct FixedCounter : engine::Component {
    int fixed = 0;
    int updates = 0;
    void fixedUpdate() override { ++fixed; }
    void update() override { ++updates; }
};

// The members are initialised in order of declaration: t and counter refer into w, so w has to
// stay first.
class TimeTest : public ::testing::Test {
  protected:
    engine::World w;
    engine::Time& t = w.time();
    FixedCounter& counter = w.createObject("Counter").addComponent<FixedCounter>();
    void frames(int n, float dt = 1.f / 60) {
        for (int i = 0; i < n; ++i) w.step(dt);
    }
};

TEST_F(TimeTest, SixtyFramesOfASixtiethGiveFiftyFixedSteps) {
    EXPECT_FLOAT_EQ(t.fixedDeltaTime, 0.02f);
    frames(60);
    // One second of game time divided by 0.02 gives 50 steps, although there were 60 frames.
    EXPECT_EQ(counter.fixed, 50);
    EXPECT_EQ(counter.updates, 60);
    EXPECT_EQ(t.frameCount, 60);
    EXPECT_NEAR(t.time, 1.0, 1e-5);
    EXPECT_NEAR(t.fixedTime, 1.0, 1e-5);
    EXPECT_FLOAT_EQ(t.deltaTime, 1.f / 60);
    // Over a long run the steps neither drift nor pile up.
    frames(60 * 59);
    // 60 + 3540 frames make 60 seconds, and 60 / 0.02 = 3000. The 30 longer frames that follow add
    // one more second, so 50 more steps.
    EXPECT_EQ(counter.fixed, 3000);
    frames(30, 1.f / 30);
    EXPECT_EQ(counter.fixed, 3050);
}

TEST_F(TimeTest, TimeScaleSlowsOrStopsGameTimeButNotRealTime) {
    t.timeScale = 0.5f;
    frames(60);
    EXPECT_FLOAT_EQ(t.deltaTime, 0.5f / 60);
    EXPECT_FLOAT_EQ(t.unscaledDeltaTime, 1.f / 60);
    EXPECT_NEAR(t.time, 0.5, 1e-5);
    EXPECT_NEAR(t.unscaledTime, 1.0, 1e-5);
    // Fixed steps follow scaled time: half a second at 0.02 gives 25.
    EXPECT_EQ(counter.fixed, 25);

    t.timeScale = 0.f;
    frames(60);
    EXPECT_EQ(t.deltaTime, 0.f);
    EXPECT_NEAR(t.time, 0.5, 1e-5);
    EXPECT_NEAR(t.unscaledTime, 2.0, 1e-5);
    EXPECT_EQ(counter.fixed, 25) << "no physics while paused";
    EXPECT_EQ(counter.updates, 120) << "frames still run while paused";
}

TEST_F(TimeTest, ALongFrameRunsAFewFixedStepsAndDropsTheDebt) {
    frames(1, 1.f);  // a one-second hitch owes fifty steps
    // Only 8 of the 50 owed steps run in a single frame.
    EXPECT_EQ(counter.fixed, 8);
    frames(1, 1.f / 60);
    // A frame of 1/60 s is shorter than one fixed step, so it can add at most one.
    EXPECT_LE(counter.fixed, 9) << "the debt is not paid in the following frames";

    // A finer step gives proportionally more steps.
    t.fixedDeltaTime = 0.01f;
    int before = counter.fixed;
    frames(60);
    // Time left over from earlier frames can shift the count by one.
    EXPECT_NEAR(counter.fixed - before, 100, 1);
}

}  // namespace
