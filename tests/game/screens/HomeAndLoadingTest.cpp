/*
 * Plays the Home screen and the loading bar through a simulated game whose clock moves only when a
 * test steps it. A scene is loaded and run for a frame, then a click or the back key sets things
 * going, and the test reads the widgets, the music manager or the world after a counted stretch of
 * frames. The numbers expected of the fill bar rest on that count, so an added or removed step
 * shifts them.
 */
#include <gtest/gtest.h>

#include "engine/audio/AudioService.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiImage.h"
#include "game/core/HomeScreen.h"
#include "game/core/MusicManager.h"
#include "game/dialogs/SceneLoadingBar.h"
#include "tests/game/screens/ScreensUtil.h"

using namespace test;

namespace {
// Looks the bar up by name on each call, so it gives null before the bar is made and after it is
// gone.
SceneLoadingBar* bar(Scenario& s) {
    auto* g = s.find("SceneLoadingBar");
    return g ? g->getComponent<SceneLoadingBar>() : nullptr;
}
}  // namespace

TEST(Home, PlayShowsTheLoadingBarThatLoadsTheMapAndTheMusicStarts) {
    Scenario s;
    ASSERT_TRUE(s.loadScene("Home"));
    s.step();
    ASSERT_NE(MusicManager::_instance, nullptr);
    // About 12 frames at 60 a second, twice the 6 that the rise to 0.6 needs.
    s.seconds(0.2f);
    EXPECT_FLOAT_EQ(MusicManager::_instance->volume(), 0.6f) << "+0.1 a frame up to 0.6";
    ASSERT_TRUE(click(s, "HomeCanvas/HomeScreen/Play"));
    s.step();
    ASSERT_NE(bar(s), nullptr);
    EXPECT_EQ(bar(s)->sceneName, "LevelMap");
    ASSERT_TRUE(s.stepUntil([&] { return scene(s) == "LevelMap"; }, 5.f));
    s.step(2);
    EXPECT_TRUE(MusicManager::_instance->playing()) << "the music manager of Home carries on over the map";
    EXPECT_EQ(s.world().findObjectsOfType<MusicManager>().size(), 1u) << "the map's copy went away";
    EXPECT_EQ(engine::audio(s.world())->playCount("music_loop"), 1) << "and never started the track again";
}

TEST(Home, BackQuitsButClosesSettingsFirst) {
    Scenario s;
    ASSERT_TRUE(s.loadScene("Home"));
    s.step();
    ASSERT_TRUE(click(s, "HomeCanvas/HomeScreen/Settings"));
    s.step();
    ASSERT_NE(s.find("SettingsDialog"), nullptr);
    s.tapKey(engine::Key::Escape);
    // Leaves the dialog time to close, so the second Escape reaches Home itself and quits.
    s.seconds(0.6f);
    EXPECT_EQ(s.find("SettingsDialog"), nullptr);
    EXPECT_FALSE(s.world().quitRequested());
    s.tapKey(engine::Key::Escape);
    EXPECT_TRUE(s.world().quitRequested());
}

TEST(SceneLoadingBar, StandsStillThenCreepsAndShowsWholePercent) {
    Scenario s;
    ASSERT_TRUE(s.loadSceneText("Somewhere", R"({"objects": [{"name": "UI"}]})"));
    ASSERT_NE(HomeScreen::dialog_SceneLoadingBar(&s.find("UI")->transform(), "multi"), nullptr);
    s.step();
    auto* b = bar(s);
    ASSERT_NE(b, nullptr);
    ASSERT_NE(b->fillProgress, nullptr);
    s.seconds(0.9f);
    EXPECT_FLOAT_EQ(b->fillProgress->fillAmount, 0.f) << "still for the first second";
    EXPECT_EQ(b->percentage->text, "0 %");
    float z0 = b->loadingCircle->transform().localEulerAngles().z;
    s.seconds(0.2f);
    // Roughly 17 frames lie past the first second by now, and 17 × 0.018 is about 0.31. The bounds
    // leave room for a few frames either way.
    s.step(10);
    EXPECT_GT(b->fillProgress->fillAmount, 0.15f);
    EXPECT_LT(b->fillProgress->fillAmount, 0.35f) << "0.018 a frame";
    EXPECT_NE(b->loadingCircle->transform().localEulerAngles().z, z0) << "the circle spins";
    s.seconds(2.f);
    EXPECT_GE(b->fillProgress->fillAmount, 1.f);
    // The last addition starts from below 1, so the fill can pass full by less than one step: 56 ×
    // 0.018 = 1.008. The caption still reads 100.
    EXPECT_LT(b->fillProgress->fillAmount, 1.02f) << "it stops growing once full";
    EXPECT_EQ(b->percentage->text, "100 %");
    EXPECT_EQ(b->async, nullptr) << "\"multi\" loads nothing";
    EXPECT_EQ(scene(s), "Somewhere");
    // An empty name only takes the bar away.
    EXPECT_EQ(HomeScreen::dialog_SceneLoadingBar(&s.find("UI")->transform(), ""), nullptr);
    s.step();
    EXPECT_EQ(s.find("SceneLoadingBar"), nullptr);
}

TEST(SceneLoadingBar, RealProgressTakesOverOnceTheLoadStarts) {
    Scenario s;
    ASSERT_TRUE(s.loadSceneText("Somewhere", R"({"objects": [{"name": "UI"}]})"));
    HomeScreen::dialog_SceneLoadingBar(&s.find("UI")->transform(), "Home");
    s.step();
    auto* b = bar(s);
    ASSERT_NE(b, nullptr);
    // The scene switch takes the bar with it; kept here so what it shows can be read after.
    s.world().dontDestroyOnLoad(b->gameObject());
    // Stops on the very frame the load appears. A limit of 0.05 then allows two steps of the
    // filler, 0.036, but not three.
    ASSERT_TRUE(s.stepUntil([&] { return b->async != nullptr; }, 2.f));
    float crept = b->fillProgress->fillAmount;
    EXPECT_LT(crept, 0.05f) << "the filler has barely started";
    // The first frame of the load reads the scene: half way, and the bar says so.
    s.step();
    EXPECT_FLOAT_EQ(b->fillProgress->fillAmount, 0.5f);
    EXPECT_EQ(b->percentage->text, "50 %");
    EXPECT_EQ(scene(s), "Home") << "switched at the end of that frame";
    // One more frame lets the bar read the finished load, and it jumps from a half to full instead
    // of creeping there.
    s.step();
    EXPECT_FLOAT_EQ(b->fillProgress->fillAmount, 1.f);
    EXPECT_EQ(b->percentage->text, "100 %");
}
