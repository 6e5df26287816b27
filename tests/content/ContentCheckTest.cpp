// Every authored scene loads, every reference in it resolves, and each level
// carries what the game needs to start it.
#include <gtest/gtest.h>

#include <filesystem>

#include "game/levels/LevelController.h"
#include "game/levels/LevelSceneUImanager.h"
#include "game/levels/TargetPanel.h"
#include "tests/game/GameTestUtil.h"

using namespace test;

TEST(Content, EveryScenefileLoads) {
    int scenes = 0;
    for (auto& e : std::filesystem::directory_iterator(std::string(BRIM_CONTENT_DIR) + "/scenes")) {
        if (e.path().extension() != ".json") continue;
        std::string name = e.path().stem().string();
        Scenario s;
        // The log is gathered by a lambda in the failure message, which googletest evaluates only
        // when the load fails.
        EXPECT_TRUE(s.loadScene(name)) << name << ":\n"
                                       << [&] {
                                              std::string all;
                                              for (auto& l : s.log().lines()) all += l.text + "\n";
                                              return all;
                                          }();
        ++scenes;
    }
    // A floor on the number of scenes, so that an empty or half-filled folder does not pass for
    // lack of anything to load.
    EXPECT_GE(scenes, 16);
}

// Enters each of the 15 levels in a fresh scenario and inspects the live objects. The ASSERTs
// guard pointers used further down, and a failing one ends the test for the remaining levels too.
TEST(Content, EachLevelHasItsControllersAndStartPoints) {
    for (int n = 1; n <= 15; ++n) {
        Scenario s;
        s.settings().setInt("launch", 0);
        GameController* gc = enterLevel(s, n);
        ASSERT_NE(gc, nullptr);
        auto* lc = LevelController::_instance;
        ASSERT_NE(lc, nullptr) << n;
        EXPECT_GE(lc->playerPartolpoints.size(), 2u) << "level " << n;
        EXPECT_GE(lc->aiSpawnerPartolpoints.size(), 1u) << "level " << n;
        EXPECT_NE(TargetPanel::_instance, nullptr) << n;
        EXPECT_NE(s.get<LevelSceneUImanager>(), nullptr) << n;
        EXPECT_NE(s.world().findWithTag("Player"), nullptr) << n;
        // The records count from 0 and the levels from 1: level 1 reads index 0 and level 15 reads
        // index 14.
        const LevelsData& rec = gc->levelsData[size_t(n - 1)];
        // The count in the level's record and the groups placed in its scene are kept separately;
        // for this target type they must agree.
        if (rec.targetType == TargetType::UnlockGroupOfMan) {
            EXPECT_EQ(int(lc->groupsOfMans.size()), rec.groupOfMan) << "level " << n;
        }
        // Comes last so that it covers everything logged while the level was entered. Only the
        // Error level fails the test; warnings pass.
        for (auto& l : s.log().lines()) EXPECT_NE(l.level, engine::LogLevel::Error) << n << ": " << l.text;
    }
}
