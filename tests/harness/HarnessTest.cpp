// The scenario harness itself: state hashes that replay exactly from a seed and
// an input script, input injection as the game sees it, and the settings file.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/scene/Registry.h"
#include "engine/scene/SceneManager.h"
#include "tests/harness/Scenario.h"

using engine::Key;
using engine::TouchPhase;
using engine::Vec2;
using engine::Vec3;

namespace {

// Walks forward while W is held, jitters by the run's random generator, drops a
// crumb now and then, and counts jumps in the stored settings.
class Wanderer : public engine::Component {
  public:
    // The two position draws and the crumb draw come in the same order each frame whatever the
    // input, so a script that differs only in its touches leaves this component's random sequence
    // unchanged.
    void update() override {
        auto& in = world().input();
        auto& rnd = world().random();
        Vec3 p = transform().localPosition();
        if (in.getKey(Key::W)) p.z += 2.f * world().time().deltaTime;
        p.x += rnd.range(-0.05f, 0.05f);
        transform().setLocalPosition(p);
        transform().rotate({0, rnd.range(-2.f, 2.f), 0});
        if (rnd.value() < 0.02f) world().createObject("Crumb", &transform()).transform().setLocalPosition(p);
        if (in.getKeyDown(Key::Space)) {
            auto& s = world().settings();
            s.setInt("jumps", s.getInt("jumps") + 1);
        }
        // Runs after setLocalPosition, which would otherwise overwrite the lift with the older p.
        // A touch beginning at x = 200 raises the walker by 0.2 and one at 400 by 0.4, and the
        // next frame's localPosition carries that height on.
        for (auto& t : in.touches())
            if (t.phase == TouchPhase::Began) transform().translate({0, t.position.x / 1000.f, 0});
    }
};

const char* kScene = R"({"objects": [
    {"name": "Walker", "components": [{"component": "Wanderer"}]},
    {"name": "Post", "position": [3, 0, 3]}]})";

// The scripts differ in one number, the x at which the touch begins.
enum class Script { A, B };

// Builds a new scenario on each call, so no world state carries over from one run to the next.
uint64_t run(uint64_t seed, Script script) {
    test::Scenario s(test::ScenarioOptions{.seed = seed, .realPhysics = false});
    // Must come before the scene loads, because the scene text names the component by this string.
    s.world().registry().add<Wanderer>("Wanderer");
    EXPECT_TRUE(s.loadSceneText("Walk", kScene));
    s.step(30);
    s.keyDown(Key::W);
    s.seconds(1.f);
    // Only queues the release, which takes effect at the first step inside tapKey. W is therefore
    // held for 60 frames and moves the walker 2 units along z.
    s.keyUp(Key::W);
    s.tapKey(Key::Space);
    s.touchBegin(1, {script == Script::A ? 200.f : 400.f, 300.f});
    s.step();
    s.touchEnd(1, {200.f, 300.f});
    s.step(40);
    return s.stateHash();
}

TEST(Harness, TheSameSeedAndInputsGiveTheSameStateHash) {
    const uint64_t a = run(1234, Script::A);
    EXPECT_EQ(run(1234, Script::A), a);
    EXPECT_NE(run(1235, Script::A), a) << "the seed reaches the game's randomness";
    EXPECT_NE(run(1234, Script::B), a) << "the inputs reach the game";
}

TEST(Harness, InputIsSeenByTheGameForExactlyTheRightFrames) {
    test::Scenario s(test::ScenarioOptions{.realPhysics = false});
    auto& in = s.input();
    // Returns with the release already queued, so the checks below see the down frame and the next
    // step brings the up.
    s.pressKey(Key::R);
    EXPECT_TRUE(in.getKeyDown(Key::R));
    EXPECT_TRUE(in.getKey(Key::R));
    s.step();
    EXPECT_FALSE(in.getKeyDown(Key::R)) << "down for one frame only";
    EXPECT_TRUE(in.getKeyUp(Key::R));
    EXPECT_FALSE(in.getKey(Key::R));
    s.step();
    EXPECT_FALSE(in.getKeyUp(Key::R));

    // A touch: began, then stationary or moved, then ended, then gone.
    s.touchBegin(3, {10, 20});
    s.step();
    // A fatal check, since the next line dereferences the pointer.
    ASSERT_NE(in.touch(3), nullptr);
    EXPECT_EQ(in.touch(3)->phase, TouchPhase::Began);
    s.step();
    EXPECT_EQ(in.touch(3)->phase, TouchPhase::Stationary);
    s.touchMove(3, {15, 20});
    s.step();
    EXPECT_EQ(in.touch(3)->phase, TouchPhase::Moved);
    // The delta is measured from the last position, (10, 20) to (15, 20).
    EXPECT_EQ(in.touch(3)->deltaPosition, Vec2(5, 0));
    s.touchEnd(3, {15, 25});
    s.step();
    EXPECT_EQ(in.touch(3)->phase, TouchPhase::Ended);
    s.step();
    EXPECT_EQ(in.touch(3), nullptr);

    // A tap shorter than a frame still begins in one frame and ends in the next.
    s.touchBegin(4, {50, 60});
    // Both events are waiting before the same step, so the end has to be held over for a frame or
    // the game would miss the Began phase.
    s.touchEnd(4, {50, 60});
    s.step();
    ASSERT_NE(in.touch(4), nullptr);
    EXPECT_EQ(in.touch(4)->phase, TouchPhase::Began);
    s.step();
    ASSERT_NE(in.touch(4), nullptr);
    EXPECT_EQ(in.touch(4)->phase, TouchPhase::Ended);
    s.step();
    EXPECT_EQ(in.touchCount(), 0);
}

TEST(Harness, StepsAndWaitsCountWholeFrames) {
    test::Scenario s(test::ScenarioOptions{.realPhysics = false});
    s.seconds(1.f);
    EXPECT_EQ(s.world().time().frameCount, 60);
    // 0.01 s is 0.6 of a frame and rounds up to one.
    s.seconds(0.01f);
    EXPECT_EQ(s.world().time().frameCount, 61);
    int frames = 0;
    // The condition is checked before each step, so the tenth check succeeds after nine steps. The
    // wait after it fails and uses up its 30 frames, which gives 61 + 9 + 30 = 100.
    EXPECT_TRUE(s.stepUntil([&] { return ++frames == 10; }, 5.f));
    EXPECT_FALSE(s.stepUntil([] { return false; }, 0.5f));
    EXPECT_EQ(s.world().time().frameCount, 61 + 9 + 30);
    const int64_t t0 = s.clock().unixNow();
    s.seconds(2.f);
    EXPECT_EQ(s.clock().unixNow(), t0) << "the Unix clock moves only when a test moves it";
}

TEST(Harness, ASqliteScenarioKeepsItsSettingsInItsOwnFolder) {
    // Declared outside the block so the path can still be checked once the scenario is destroyed.
    std::string dir;
    {
        test::Scenario s(test::ScenarioOptions{.sqliteSettings = true, .realPhysics = false});
        dir = s.dataDir();
        EXPECT_TRUE(s.settings().durable());
        s.settings().setInt("coins", 7);
        EXPECT_TRUE(std::filesystem::exists(dir + "/settings.db"));
    }
    EXPECT_FALSE(std::filesystem::exists(dir)) << "the temporary folder goes with the scenario";
    test::Scenario fresh(test::ScenarioOptions{.sqliteSettings = true, .realPhysics = false});
    EXPECT_NE(fresh.dataDir(), dir);
    EXPECT_FALSE(fresh.settings().hasKey("coins"));
}

}  // namespace
