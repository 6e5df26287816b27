// A scripted level replays to the same world state for the same seed and inputs.
#include <gtest/gtest.h>

#include "engine/ui/RectTransform.h"
#include "tests/game/GameTestUtil.h"

using namespace test;

namespace {

uint64_t playScript(uint64_t seed) {
    Scenario s(ScenarioOptions{seed});
    s.settings().setInt("launch", 0);
    s.settings().setInt("tutorial", 0);
    enterLevel(s, 3);
    // Level 3 opens with its briefing panel: a tap on its OK starts play.
    s.step(2);
    if (auto* ok = s.world().find("PrePlayPanel/DialogPanel/Ok")) {
        engine::Vec2 p = ok->getComponent<engine::RectTransform>()->screenRect().center();
        s.touchBegin(4, p);
        s.step();
        s.touchEnd(4, p);
        s.seconds(0.5f);
    }
    auto* stick = s.world().find("GameplayHUD/Joystick");
    engine::Vec2 c = stick->getComponent<engine::RectTransform>()->screenRect().center();
    // The input journal: push the stick, look around, tap the pause and fire buttons.
    s.touchBegin(1, c);
    s.step(5);
    for (int i = 0; i < 30; ++i) {
        s.touchMove(1, c + engine::Vec2(float(i), -float(i)));
        s.step();
    }
    s.touchBegin(2, {900, 200});
    for (int i = 0; i < 20; ++i) {
        s.touchMove(2, {900.f + 5.f * float(i), 200});
        s.step();
    }
    s.touchEnd(2, {1000, 200});
    s.touchEnd(1, c);
    s.seconds(3.f);
    return s.stateHash();
}

// The state after the script on seed 7, as this build plays it. Level 3's
// content (its layout, records, templates), the player, the enemies and the
// physics all feed it, so work on any of them changes it on purpose often: when
// a change is meant, put the new value here (the failure prints it) and say so
// in the commit. Two runs of one build must agree whatever the constant says.
constexpr uint64_t kGoldenStateHash = 0x8aecc9a099e5d2dull;

}  // namespace

TEST(Replay, SameSeedSameInputsSameWorld) {
    uint64_t a = playScript(7);
    EXPECT_EQ(a, playScript(7));
    EXPECT_EQ(a, kGoldenStateHash) << "the replay changed: if on purpose, pin 0x" << std::hex << a;
    bool differs = false;
    for (uint64_t seed = 8; seed < 14 && !differs; ++seed) differs = playScript(seed) != a;
    EXPECT_TRUE(differs) << "the seed decides the start point, so some seed must change the world";
}
