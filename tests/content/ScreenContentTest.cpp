// The title screen, the map and the level HUD: no authored or filled-in text
// overflows its box, and every sprite path the content names is a picture on disk.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>

#include "engine/scene/Resources.h"
#include "engine/ui/Images.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/dialogs/LevelMapWidget.h"
#include "game/hud/GameUIManager.h"
#include "tests/content/TextFit.h"
#include "tests/game/GameTestUtil.h"

using namespace test;
namespace fs = std::filesystem;

namespace {
std::vector<std::string> overflowingTexts(engine::World& w) {
    std::vector<std::string> out;
    for (auto* t : w.findObjectsOfType<engine::Text>(true)) {
        if (std::string why = textOverflow(*t); !why.empty()) out.push_back(why);
    }
    return out;
}

bool pictureFileExists(const std::string& path) {
    std::string file = std::string(BRIM_CONTENT_DIR) + "/" + path;
    if (fs::path(path).extension().empty()) file += ".png";
    return fs::exists(file);
}
}  // namespace

TEST(ScreenContent, TextsFitOnHomeTheMapAndTheHud) {
    {
        Scenario s;
        ASSERT_TRUE(s.loadScene("Home"));
        s.step(2);
        for (auto& p : overflowingTexts(s.world())) ADD_FAILURE() << "Home: " << p;
    }
    {
        Scenario s;
        s.settings().setInt("launch", 0);
        s.settings().setInt("coin", 99999);  // the widest balance a player is likely to reach
        loadMap(s);
        s.step(3);
        ASSERT_NE(LevelMapWidget::_instance, nullptr);
        EXPECT_FALSE(LevelMapWidget::_instance->level(15)->caption->text.empty()) << "captions filled in";
        for (auto& p : overflowingTexts(s.world())) ADD_FAILURE() << "LevelMap: " << p;
    }
    {
        Scenario s;
        s.settings().setInt("tutorial", 0);
        GameController* gc = enterLevel(s, 1);
        s.step(2);
        auto* hud = Valtrik::UI::GameUIManager::_cust_instance;
        ASSERT_NE(hud, nullptr);
        for (auto& g : gc->gunInfo) {
            hud->_HUDManager()->WeaponProcessing(g.GunName, nullptr);
            hud->_HUDManager()->AmmoProcessing(999, 9999);
            for (auto& p : overflowingTexts(s.world())) ADD_FAILURE() << g.GunName << ": " << p;
        }
        hud->_HUDManager()->WeaponProcessing("", nullptr);  // "UnNamed Weapon: 98" at worst
        for (auto& p : overflowingTexts(s.world())) ADD_FAILURE() << "unnamed: " << p;
    }
}

// Every level scene (the first with its tutorial pages) and every dialog template,
// each over the screen it opens on, as the game fills it in.
TEST(ScreenContent, TextsFitInEveryLevelAndDialog) {
    {
        Scenario s;
        s.settings().setInt("tutorial", 1);
        GameController* gc = enterLevel(s, 1);
        ASSERT_NE(gc, nullptr);
        s.step(2);
        for (auto& p : overflowingTexts(s.world())) ADD_FAILURE() << "Level_1: " << p;
        for (int n = 2; n <= int(gc->levelsData.size()); ++n) {
            ASSERT_TRUE(::enterLevel(s.world(), n));
            s.step(2);
            for (auto& p : overflowingTexts(s.world())) ADD_FAILURE() << "Level_" << n << ": " << p;
        }
    }
    for (auto& e : fs::directory_iterator(std::string(BRIM_CONTENT_DIR) + "/resources/MyPrefab/Dialogs")) {
        std::string name = e.path().stem().string();
        SCOPED_TRACE(name);
        Scenario s;
        loadMap(s);
        auto* screen = s.find("MapCanvas/MapScreen");
        ASSERT_NE(screen, nullptr);
        auto* g = s.world().resources().instantiate("MyPrefab/Dialogs/" + name, &screen->transform());
        ASSERT_NE(g, nullptr);
        s.step(2);
        for (auto& p : overflowingTexts(s.world())) ADD_FAILURE() << name << ": " << p;
    }
}

// Every "sprite" of every scene and template, and every picture the records name.
TEST(ScreenContent, EverySpritePathIsAPictureOnDisk) {
    const std::regex spriteField(
        R"re("(sprite|starSprite|starEmptySprite|gunImg|targetImg|RecommendedGunImg)": "([^"]+)")re");
    int named = 0;
    for (auto& e : fs::recursive_directory_iterator(std::string(BRIM_CONTENT_DIR))) {
        if (e.path().extension() != ".json") continue;
        std::ifstream in(e.path());
        std::string text((std::istreambuf_iterator<char>(in)), {});
        for (std::sregex_iterator it(text.begin(), text.end(), spriteField), end; it != end; ++it) {
            ++named;
            std::string path = (*it)[2];
            if (path[0] == '/' || path[0] == '.') continue;  // an object reference of a template, not a file
            EXPECT_TRUE(pictureFileExists(path)) << e.path().filename() << " names " << path;
        }
    }
    EXPECT_GT(named, 100) << "the map, the HUD, the dialogs and the records all name sprites";
    // And they decode.
    Scenario s;
    GameController* gc = loadMap(s);
    ASSERT_NE(gc, nullptr);
    for (auto& g : gc->gunInfo) EXPECT_NE(engine::loadImage(g.gunImg), nullptr) << g.gunImg;
    for (auto& l : gc->levelsData) {
        EXPECT_NE(engine::loadImage(l.targetImg), nullptr) << l.targetImg;
        EXPECT_NE(engine::loadImage(l.RecommendedGunImg), nullptr) << l.RecommendedGunImg;
    }
}
