// The map and a level scene render in a real (hidden or offscreen) window and
// match their committed reference pictures within a tolerance. Set
// BRIM_UPDATE_REFERENCES=1 to write new references after a deliberate change.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>

#include "app/Runtime.h"
#include "backends/sdl/SdlPlatform.h"
#include "backends/stb/StbBackend.h"
#include "engine/ads/AdOverlayUi.h"
#include "engine/ads/Ads.h"
#include "engine/render/Renderer.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Button.h"
#include "engine/ui/Images.h"
#include "game/core/Constants.h"
#include "game/core/GameController.h"
#include "game/core/HomeScreen.h"
#include "game/dialogs/DialogManager.h"
#include "game/levels/EnterLevel.h"
#include "game/levels/LevelController.h"
#include "game/levels/LevelSceneUImanager.h"
#include "tests/app/ShotUtil.h"

// Mesa's GL driver keeps allocations LeakSanitizer cannot attribute; this binary
// only drives GL, so leak checks stay in the other test programs.
extern "C" const char* __lsan_default_options() {
    // LeakSanitizer's runtime looks this hook up by its unmangled name, so the C linkage has to
    // stay. In a build without the sanitizer the function is simply not called.
    return "detect_leaks=0";
}

namespace {

// Measures how much the brightness varies, as the mean of the squares less the square of the mean.
// Pixels are four bytes apart and the fourth byte is ignored. One flat colour gives about 0; half
// black and half white gives 32512.5 - 127.5 * 127.5 = 16256.25. The image must have at least one
// pixel.
double variance(const engine::Image& img) {
    double sum = 0, sq = 0;
    size_t n = size_t(img.width) * size_t(img.height);
    for (size_t i = 0; i < n; ++i) {
        double l = 0.3 * img.pixels[i * 4] + 0.59 * img.pixels[i * 4 + 1] + 0.11 * img.pixels[i * 4 + 2];
        sum += l;
        sq += l * l;
    }
    double mean = sum / double(n);
    return sq / double(n) - mean * mean;
}

// The world is made, then `setup` brings it to the screen to shoot (scenes, settings, taps).
void shootAndCompare(const std::string& scene, const std::function<void(engine::World&)>& setup,
                     int frames = 30) {
    auto world = shots::shotWorld();
    // Written before `setup` runs, so a scene loaded there already finds both keys, and a setup
    // can still overwrite them.
    world->settings().setInt("launch", 0);
    world->settings().setInt("tutorial", 0);
    ASSERT_NE(engine::renderer(*world), nullptr);
    setup(*world);
    // A failed ASSERT inside `setup` or its helpers returns only from the function it stands in.
    // Without this check a half-prepared world would go on to be rendered and compared.
    if (::testing::Test::HasFatalFailure()) return;
    // The scene name picks both this file and the reference picture, so each test needs a name of
    // its own.
    auto out = (std::filesystem::temp_directory_path() / ("brim-" + scene + ".png")).string();
    ASSERT_TRUE(backends::renderScreenshot(*world, frames, out))
        << "no GL context: the screenshot cannot be taken (is Mesa's EGL/llvmpipe installed?)";
    auto shot = shots::readPng(out);
    ASSERT_NE(shot, nullptr);
    EXPECT_EQ(shot->width, 1280);
    EXPECT_EQ(shot->height, 720);
    // A variance of 50 is a spread of about 7 grey levels out of 255. As an EXPECT it lets the
    // comparison below run too, so both results are reported.
    EXPECT_GT(variance(*shot), 50.0) << "the picture is blank";
    shots::expectLikeReference(out, scene);
}

void loadMap(engine::World& w) {
    ASSERT_TRUE(w.scenes().loadSceneNow("LevelMap"));
    w.step(1.f / 60.f);
}

// Goes in by way of the map and takes no frame after entering; startPlay steps the level's first
// one.
void loadLevel(engine::World& w, int n) {
    loadMap(w);
    ASSERT_TRUE(enterLevel(w, n));
}

// A player part-way through: stars on the first levels, the sixth just played.
void midCampaign(engine::World& w) {
    const int stars[] = {3, 2, 3, 1, 2};
    // The keys count levels from 1 and the array from 0: level 3 reads stars[2], which is 3.
    for (int n = 1; n <= 5; ++n) w.settings().setInt(starsKey(n), stars[n - 1]);
    w.settings().setInt("lastplayedlevel", 6);
    w.settings().setInt("coin", 240);
}

// Past the level's briefing panel, into play: the head-up display as the player sees it.
void startPlay(engine::World& w) {
    w.step(1.f / 60.f);  // the level's screen starts and puts up its panel
    auto* panel = w.find("PrePlayPanel");
    // The click happens only if the panel exists, has an Ok and that Ok is active in the
    // hierarchy; otherwise control drops straight to startGameplay.
    if (auto* ok = panel ? panel->findDescendant("Ok") : nullptr; ok && ok->activeInHierarchy()) {
        if (auto* b = ok->getComponent<engine::Button>()) b->click();
        // 40 frames at 1/60 s are about 0.67 s of game time.
        for (int i = 0; i < 40; ++i) w.step(1.f / 60.f);  // the panel shrinks away
    }
    if (auto* ui = w.findObjectOfType<LevelSceneUImanager>()) ui->startGameplay();
    w.step(1.f / 60.f);
}

// Calls the button's handler directly, with no touch or hit test, so it would work even on a
// button covered by something else.
void click(engine::World& w, const std::string& path) {
    auto* g = w.find(path);
    ASSERT_NE(g, nullptr) << path;
    auto* b = g->getComponent<engine::Button>();
    ASSERT_NE(b, nullptr) << path;
    b->click();
}

}  // namespace

TEST(Screenshot, Home) {
    shootAndCompare("Home", [](engine::World& w) { ASSERT_TRUE(w.scenes().loadSceneNow("Home")); });
}
TEST(Screenshot, LevelMap) {
    shootAndCompare("LevelMap", loadMap);
}
TEST(Screenshot, LevelMapMidCampaign) {
    shootAndCompare("LevelMapMidCampaign", [](engine::World& w) {
        midCampaign(w);
        loadMap(w);
    });
}
TEST(Screenshot, SceneLoadingBar) {
    shootAndCompare("SceneLoadingBar", [](engine::World& w) {
        ASSERT_TRUE(w.scenes().loadSceneNow("Home"));
        w.step(1.f / 60.f);
        // "multi" loads nothing, so the bar stays up for the picture.
        HomeScreen::dialog_SceneLoadingBar(&w.find("HomeCanvas/HomeScreen")->transform(), "multi");
        // 75 frames are 1.25 s of loading bar before the screenshot's own frames begin.
        for (int i = 0; i < 75; ++i) w.step(1.f / 60.f);
    });
}
TEST(Screenshot, LevelScene) {
    shootAndCompare("Level_2", [](engine::World& w) {
        loadLevel(w, 2);
        startPlay(w);
    });
}
TEST(Screenshot, LevelSceneLeftHanded) {
    shootAndCompare("Level_2_LeftHanded", [](engine::World& w) {
        // Stored before the level loads, so its screen is built with the setting already in place.
        w.settings().setInt("leftHanded", 1);
        loadLevel(w, 2);
        startPlay(w);
    });
}
TEST(Screenshot, Settings) {
    shootAndCompare("Settings", [](engine::World& w) {
        loadMap(w);
        w.step(1.f / 60.f);
        click(w, "MapCanvas/MapScreen/Settings");
    });
}

// The dialogs, each over the screen it opens on.

TEST(Screenshot, MissionBriefing) {
    shootAndCompare("Dialog_MissionInfo", [](engine::World& w) {
        loadMap(w);
        // The level is chosen first because the dialog call takes no level number.
        selectLevel(w, 3);
        DialogManager::_instance->dialog_MissionInfoDialog();
    });
}
TEST(Screenshot, PauseDialog) {
    shootAndCompare("Dialog_Pause", [](engine::World& w) {
        loadLevel(w, 1);
        startPlay(w);
        DialogManager::_instance->dialog_GamePause();
    });
}
TEST(Screenshot, MissionCompleteWithStars) {
    shootAndCompare(
        "Dialog_MissionComplete",
        [](engine::World& w) {
            loadLevel(w, 1);
            startPlay(w);
            auto* lc = LevelController::_instance;
            // Set relative to the world's clock, 125 seconds back, so the distance of 2:05 is the
            // same whatever the clock reads.
            lc->missionTime = int(w.clock().unixNow()) - 125;
            lc->AIShootCount = 9;
            lc->headShotCount = 6;
            lc->earnGoldInLevel = 69;
            // The result fields and the state are filled in before the dialog opens, and after
            // startPlay, so that starting the level cannot overwrite them.
            GameController::_instance->_gamestate = GameState::GameComplete;
            DialogManager::_instance->dialog_MissionComplete();
        },
        120);
}
TEST(Screenshot, MissionFailed) {
    shootAndCompare("Dialog_MissionFailed", [](engine::World& w) {
        loadLevel(w, 1);
        startPlay(w);
        GameController::_instance->_gamestate = GameState::Gameover;
        DialogManager::_instance->dialog_MissionFailed();
    });
}
TEST(Screenshot, GunDialog) {
    shootAndCompare("Dialog_Gun", [](engine::World& w) {
        // Despite the key's name, 1 means the gun is owned and 0 that it is locked. Here guns 0
        // and 1 are owned and gun 1 is selected.
        w.settings().setInt("gunLocked0", 1);
        w.settings().setInt("gunLocked1", 1);
        w.settings().setInt("gunNumber", 1);
        loadMap(w);
        DialogManager::_instance->dialog_Gun();
    });
}
TEST(Screenshot, BulletShop) {
    shootAndCompare("Dialog_BulletShop", [](engine::World& w) {
        w.settings().setInt("gunLocked1", 1);
        w.settings().setInt("gunNumber", 1);
        loadLevel(w, 1);
        startPlay(w);
        DialogManager::_instance->dialog_BulletShop();
    });
}
TEST(Screenshot, InformationDialog) {
    shootAndCompare("Dialog_InfoAction", [](engine::World& w) {
        loadMap(w);
        DialogManager::_instance->dialog_InfoAction(
            "You don't have enough coins.\nPlease purchase coins first.");
    });
}
TEST(Screenshot, GunInformation) {
    shootAndCompare("Dialog_GunInfo", [](engine::World& w) {
        w.settings().setInt("gunLocked0", 1);
        loadMap(w);
        DialogManager::_instance->dialog_Gun();
        // The gun dialog gets one frame to start before the information panel is opened over it.
        w.step(1.f / 60.f);
        // Gun 3 is not among those this setup unlocks; only gun 0 is.
        DialogManager::_instance->dialog_GunInfo(3);
    });
}
TEST(Screenshot, RewardedVideoAdvert) {
    shootAndCompare("RewardedVideoAdvert", [](engine::World& w) {
        loadMap(w);
        auto* ads = engine::ads(w);
        ASSERT_NE(ads, nullptr);
        ads->setOverlay(engine::makeUiAdOverlay(w));
        // Waits at most 80 frames, about 1.33 s, and stops as soon as the video is loaded. The
        // assertion after it tells a timeout from success.
        for (int i = 0; i < 80 && !ads->Instance().IsLoaded(); ++i) w.step(1.f / 60.f);
        ASSERT_TRUE(ads->Instance().IsLoaded()) << "the map's controller loads a video at start";
        ads->Instance().Show();
        w.step(1.f / 60.f);
    });
}
