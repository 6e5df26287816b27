/*
 * Checks that a lookup or message that finds no target is reported by one warning, however often
 * it is repeated. Each test provokes the same failure two or three times in one Scenario and
 * counts the matching log lines. A new Scenario starts the count again, so the "once" holds per
 * run and not for the whole process.
 */
#include <gtest/gtest.h>

#include "engine/scene/Registry.h"
#include "game/core/Managers.h"
#include "game/levels/LevelController.h"
#include "tests/game/GameTestUtil.h"

using namespace test;

namespace {
// Counts only lines that have Warning level and match the whole text; a longer message around the
// same words adds nothing.
int warnings(Scenario& s, const std::string& text) {
    int n = 0;
    for (auto& line : s.world().log().lines())
        n += line.level == engine::LogLevel::Warning && line.text == text;
    return n;
}
}  // namespace

TEST(Managers, AMissingManagerWarnsOncePerRunAndAPresentOneNever) {
    for (int run = 0; run < 2; ++run) {  // a new world hears it again
        Scenario s;
        for (int i = 0; i < 3; ++i) EXPECT_EQ(need<GameController>(), nullptr);
        EXPECT_EQ(warnings(s, "[Managers] GameController is missing"), 1) << "run " << run;
    }
    Scenario s;
    loadMap(s);
    ASSERT_NE(need<GameController>(), nullptr);
    EXPECT_FALSE(s.logged("[Managers] GameController is missing"));
}

TEST(Managers, ALevelWithoutTheMessagePanelSaysSoOnce) {
    Scenario s;
    s.settings().setInt("launch", 0);
    s.settings().setInt("tutorial", 0);
    ASSERT_NE(enterLevel(s, 3), nullptr);
    auto* lc = LevelController::_instance;
    ASSERT_NE(lc, nullptr);
    if (auto* panel = s.find("GameUIManager")) {  // a level that has one: take it away
        // The step after destroy lets the removal take effect before the two calls look for the
        // panel.
        s.world().destroy(*panel);
        s.step();
    }
    lc->openGameAndFreeUpMans();
    lc->openGameAndFreeUpMans();
    EXPECT_EQ(warnings(s, "[Managers] GameUIManager is missing"), 1);
}

TEST(Managers, AMisspeltMessageWarnsOnceAndARightOneNever) {
    Scenario s;
    GameController* gc = loadMap(s);
    ASSERT_NE(gc, nullptr);
    engine::GameObject& g = gc->gameObject();
    auto missing = [&](const std::string& method) {
        return warnings(s, "[sendMessage] no component of \"" + g.name() + "\" has \"" + method + "\"");
    };
    // One "t" short of the name sent further down, so no component answers and sendMessage returns
    // false.
    EXPECT_FALSE(engine::sendMessage(g, "playButonTapSound"));
    EXPECT_FALSE(engine::sendMessage(g, "playButonTapSound"));
    EXPECT_EQ(missing("playButonTapSound"), 1);
    EXPECT_TRUE(engine::sendMessage(g, "playButtonTapSound"));
    EXPECT_EQ(missing("playButtonTapSound"), 0);
}
