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
#include "engine/render/Renderer.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Images.h"
#include "game/core/GameController.h"
#include "game/dialogs/DialogManager.h"
#include "game/levels/LevelController.h"
#include "game/levels/LevelSceneUImanager.h"

// Mesa's GL driver keeps allocations LeakSanitizer cannot attribute; this binary
// only drives GL, so leak checks stay in the other test programs.
extern "C" const char* __lsan_default_options() {
    return "detect_leaks=0";
}

namespace {

engine::ImagePtr readPng(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), {});
    if (bytes.empty()) return nullptr;
    std::string error;
    return backends::makeStbImageCodec()->decode(bytes.data(), bytes.size(), &error);
}

struct Stats {
    double meanDiff = 0;   // mean absolute difference per channel, 0..255
    double farPixels = 0;  // share of pixels with a channel off by more than 40
};

Stats compare(const engine::Image& a, const engine::Image& b) {
    Stats s;
    size_t n = size_t(a.width) * size_t(a.height);
    double total = 0;
    size_t far = 0;
    for (size_t i = 0; i < n; ++i) {
        int worst = 0;
        for (int c = 0; c < 3; ++c) {
            int d = std::abs(int(a.pixels[i * 4 + c]) - int(b.pixels[i * 4 + c]));
            total += d;
            worst = std::max(worst, d);
        }
        if (worst > 40) ++far;
    }
    s.meanDiff = total / double(n * 3);
    s.farPixels = double(far) / double(n);
    return s;
}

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

// `prepare` runs after the scene has loaded (opening a dialog, say), `frames` are rendered.
void shootAndCompare(const std::string& scene, int level, const std::string& reference = "",
                     const std::function<void(engine::World&)>& prepare = {}, int frames = 30) {
    runtime::Options o;
    o.headless = false;
    o.hiddenWindow = true;
    o.settings = std::make_unique<engine::MemorySettingsStore>();
    o.clock = std::make_unique<engine::ManualClock>();
    o.seed = 3;
    auto world = runtime::createWorld(std::move(o));
    world->settings().setInt("launch", 0);
    world->settings().setInt("tutorial", 0);
    ASSERT_NE(engine::renderer(*world), nullptr);
    ASSERT_TRUE(world->scenes().loadSceneNow("LevelMap"));
    world->step(1.f / 60.f);
    if (level > 0) {
        GameController::_instance->currentLevelNumber = level - 1;
        ASSERT_TRUE(world->scenes().loadSceneNow(scene));
    }
    if (prepare) {
        world->step(1.f / 60.f);
        prepare(*world);
    }
    const std::string name = reference.empty() ? scene : reference;
    auto out = (std::filesystem::temp_directory_path() / ("brim-" + name + ".png")).string();
    ASSERT_TRUE(backends::renderScreenshot(*world, frames, out))
        << "no GL context: the screenshot cannot be taken (is Mesa's EGL/llvmpipe installed?)";
    auto shot = readPng(out);
    ASSERT_NE(shot, nullptr);
    EXPECT_EQ(shot->width, 1280);
    EXPECT_EQ(shot->height, 720);
    EXPECT_GT(variance(*shot), 50.0) << "the picture is blank";

    std::string ref = std::string(BRIM_TEST_DATA_DIR) + "/reference/" + name + ".png";
    if (const char* u = std::getenv("BRIM_UPDATE_REFERENCES"); u && std::string(u) == "1") {
        std::filesystem::copy_file(out, ref, std::filesystem::copy_options::overwrite_existing);
        GTEST_SKIP() << "reference written: " << ref;
    }
    auto expected = readPng(ref);
    ASSERT_NE(expected, nullptr) << "missing reference " << ref;
    ASSERT_EQ(expected->width, shot->width);
    Stats s = compare(*shot, *expected);
    EXPECT_LT(s.meanDiff, 3.0) << scene;
    EXPECT_LT(s.farPixels, 0.01) << scene;
}

}  // namespace

TEST(Screenshot, LevelMap) {
    shootAndCompare("LevelMap", 0);
}
TEST(Screenshot, LevelScene) {
    shootAndCompare("Level_2", 2);
}

// The dialogs, each over the screen it opens on.
namespace {
void startPlay(engine::World& w) {
    if (auto* ui = w.findObjectOfType<LevelSceneUImanager>()) ui->startGameplay();
    w.step(1.f / 60.f);
}
}  // namespace

TEST(Screenshot, MissionBriefing) {
    shootAndCompare("LevelMap", 0, "Dialog_MissionInfo", [](engine::World&) {
        GameController::_instance->currentLevelNumber = 2;
        DialogManager::_instance->dialog_MissionInfoDialog();
    });
}
TEST(Screenshot, PauseDialog) {
    shootAndCompare("Level_1", 1, "Dialog_Pause", [](engine::World& w) {
        startPlay(w);
        DialogManager::_instance->dialog_GamePause();
    });
}
TEST(Screenshot, MissionCompleteWithStars) {
    shootAndCompare(
        "Level_1", 1, "Dialog_MissionComplete",
        [](engine::World& w) {
            startPlay(w);
            auto* lc = LevelController::_instance;
            lc->missionTime = int(w.clock().unixNow()) - 125;
            lc->AIShootCount = 9;
            lc->headShotCount = 6;
            lc->earnGoldInLevel = 69;
            GameController::_instance->_gamestate = GameState::GameComplete;
            DialogManager::_instance->dialog_MissionComplete();
        },
        120);
}
TEST(Screenshot, MissionFailed) {
    shootAndCompare("Level_1", 1, "Dialog_MissionFailed", [](engine::World& w) {
        startPlay(w);
        GameController::_instance->_gamestate = GameState::Gameover;
        DialogManager::_instance->dialog_MissionFailed();
    });
}
TEST(Screenshot, GunDialog) {
    shootAndCompare("LevelMap", 0, "Dialog_Gun", [](engine::World& w) {
        w.settings().setInt("gunLocked0", 1);
        w.settings().setInt("gunLocked1", 1);
        w.settings().setInt("gunNumber", 1);
        DialogManager::_instance->dialog_Gun();
    });
}
TEST(Screenshot, BulletShop) {
    shootAndCompare("Level_1", 1, "Dialog_BulletShop", [](engine::World& w) {
        w.settings().setInt("gunLocked1", 1);
        w.settings().setInt("gunNumber", 1);
        startPlay(w);
        DialogManager::_instance->dialog_BulletShop();
    });
}
TEST(Screenshot, InformationDialog) {
    shootAndCompare("LevelMap", 0, "Dialog_InfoAction", [](engine::World&) {
        DialogManager::_instance->dialog_InfoAction(
            "You don't have enough coins.\nPlease purchase coins first.");
    });
}
