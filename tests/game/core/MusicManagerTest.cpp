/*
 * Follows the background music through one Scenario: up to 0.6 on the map, down to 0 and paused in
 * a level, and silent while the stored music setting is 0. The order matters, because each part
 * starts from the volume the previous one left.
 */
#include <gtest/gtest.h>

#include "engine/scene/SceneManager.h"
#include "game/core/MusicManager.h"
#include "tests/game/GameTestUtil.h"

using namespace test;

TEST(Music, FadesInOnTheMapOutInALevelAndObeysTheSwitch) {
    Scenario s;
    loadMap(s);
    auto* m = MusicManager::_instance;
    ASSERT_NE(m, nullptr);
    ASSERT_NE(m->audiosource, nullptr);
    s.step(8);
    EXPECT_FLOAT_EQ(m->volume(), 0.6f);
    EXPECT_TRUE(m->audiosource->isPlaying());

    s.settings().setInt("launch", 0);
    s.settings().setInt("tutorial", 0);
    ASSERT_TRUE(s.loadScene("Level_1"));
    s.step(8);
    EXPECT_EQ(MusicManager::_instance, m) << "one music manager for the whole run";
    EXPECT_FLOAT_EQ(m->volume(), 0.f);
    EXPECT_FALSE(m->audiosource->isPlaying()) << "paused, to resume where it was";
    EXPECT_TRUE(m->audiosource->isPaused());

    s.settings().setInt("music", 0);
    // The argument asks for music, but the stored 0 wins and the volume stays at 0.
    m->playBGMusic(true);  // the map's switch, now off
    s.step(3);
    EXPECT_FLOAT_EQ(m->volume(), 0.f);
    s.settings().setInt("music", 1);
    m->playBGMusic(true);
    s.step(8);
    EXPECT_FLOAT_EQ(m->volume(), 0.6f);
    EXPECT_TRUE(m->audiosource->isPlaying());
}
