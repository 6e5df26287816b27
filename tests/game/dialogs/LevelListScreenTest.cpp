/*
 * Loads the map scene, taps level buttons the way a finger would and checks which scene ends up
 * active. Both tests go through tapLevel, which presses, releases and clicks on through the
 * briefing if one opens. Stars saved in the settings decide which buttons can be pressed, so the
 * second test writes them before it loads the map.
 */
#include <gtest/gtest.h>

#include "engine/scene/SceneManager.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "game/core/Constants.h"
#include "game/dialogs/LevelListScreen.h"
#include "tests/game/GameTestUtil.h"

using namespace test;

namespace {
// number counts from 1, as the object names do, while buttons() and currentLevelNumber count from
// 0. A missing button makes ASSERT_NE leave this helper alone; the calling test carries on.
void tapLevel(Scenario& s, int number) {
    auto* b = s.world().find("MapCanvas/Levels/Level" + std::to_string(number));
    ASSERT_NE(b, nullptr);
    engine::Vec2 p = b->getComponent<engine::RectTransform>()->screenRect().center();
    s.touchBegin(7, p);
    s.step();
    s.touchEnd(7, p);
    s.step(2);
    // The briefing opens; its Continue loads the level after the panel has slid away.
    if (auto* brief = s.find("MissionInfoDialog")) {
        brief->findDescendant("Continue")->getComponent<engine::Button>()->click();
        s.seconds(1.f);
    }
}
}  // namespace

TEST(LevelList, ATapStartsAnUnlockedLevelOnly) {
    Scenario s;
    GameController* gc = loadMap(s);
    auto* list = s.get<LevelListScreen>();
    ASSERT_EQ(list->buttons().size(), 15u);
    EXPECT_TRUE(list->buttons()[0]->interactable);
    EXPECT_FALSE(list->buttons()[1]->interactable) << "level 2 waits for stars on level 1";

    tapLevel(s, 2);
    EXPECT_EQ(s.world().scenes().activeSceneName(), "LevelMap");

    gc->_gamestate = GameState::Dialog;
    tapLevel(s, 1);
    EXPECT_EQ(s.world().scenes().activeSceneName(), "LevelMap") << "taps are ignored while a dialog is up";

    gc->_gamestate = GameState::LevelMapScreen;
    tapLevel(s, 1);
    EXPECT_EQ(s.world().scenes().activeSceneName(), "Level_1");
    EXPECT_EQ(gc->currentLevelNumber, 0);
}

TEST(LevelList, StarsOnALevelOpenTheNext) {
    Scenario s;
    // Levels 1 and 2 have stars, which opens indices 1 and 2. Level 3 has none, so index 3 stays
    // shut.
    s.settings().setInt(starsKey(1), 2);
    s.settings().setInt(starsKey(2), 3);
    GameController* gc = loadMap(s);
    auto* list = s.get<LevelListScreen>();
    EXPECT_TRUE(list->buttons()[1]->interactable);
    EXPECT_TRUE(list->buttons()[2]->interactable);
    EXPECT_FALSE(list->buttons()[3]->interactable);
    tapLevel(s, 3);
    EXPECT_EQ(s.world().scenes().activeSceneName(), "Level_3");
    EXPECT_EQ(gc->currentLevelNumber, 2);
    EXPECT_EQ(starsKey(7), "Level.007.StarsCount");
}
