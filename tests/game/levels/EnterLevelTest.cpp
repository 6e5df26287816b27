// The one way into a level: by the command line or a test at once, by the map's
// loading bar in the background; either way the level becomes the current one.
#include <gtest/gtest.h>

#include "engine/scene/SceneManager.h"
#include "game/core/HomeScreen.h"
#include "game/dialogs/SceneLoadingBar.h"
#include "game/levels/EnterLevel.h"
#include "game/levels/LevelController.h"
#include "tests/game/GameTestUtil.h"

using namespace test;

TEST(EnterLevel, SceneNamesAndTheLevelsTheyStandFor) {
    EXPECT_EQ(levelSceneName(7), "Level_7");
    struct Case {
        const char* scene;
        int level;
    };
    for (Case c : {Case{"Level_1", 1}, Case{"Level_15", 15}, Case{"Level_07", 0}, Case{"Level_", 0},
                   Case{"Level_0", 0}, Case{"Level_-3", 0}, Case{"Level_3x", 0}, Case{"level_3", 0},
                   Case{"LevelMap", 0}, Case{"Home", 0}, Case{"Level_99999999999", 0}})
        EXPECT_EQ(levelOfScene(c.scene), c.level) << c.scene;
}

TEST(EnterLevel, RefusesWhatIsNoLevelAndTheLoadingBarGoesThroughIt) {
    Scenario s;
    EXPECT_FALSE(enterLevel(s.world(), 1)) << "no game controller before the map";
    GameController* gc = loadMap(s);
    ASSERT_NE(gc, nullptr);
    EXPECT_FALSE(enterLevel(s.world(), 0));
    EXPECT_FALSE(enterLevel(s.world(), int(gc->levelsData.size()) + 1));
    EXPECT_TRUE(s.logged("there is no level 16"));
    EXPECT_EQ(s.world().scenes().activeSceneName(), "LevelMap");

    // The bar given a level's scene makes it the current level, whatever was picked before.
    gc->currentLevelNumber = 0;
    HomeScreen::dialog_SceneLoadingBar(&s.find("MapCanvas")->transform(), levelSceneName(4));
    ASSERT_TRUE(s.stepUntil([&] { return s.world().scenes().activeSceneName() == "Level_4"; }, 3.f));
    EXPECT_EQ(gc->currentLevelNumber, 3);
    s.step();
    ASSERT_NE(LevelController::_instance, nullptr);
    ASSERT_NE(LevelController::_instance->levelRecord(), nullptr);
    EXPECT_EQ(LevelController::_instance->levelRecord()->levelNumber, 4) << "the level plays its own record";
}
