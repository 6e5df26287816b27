/*
 * Checks the in-level display, its menu window, the scene numbering and the settings that reach
 * the touch controls. The tests either enter a real level or load a tiny scene written as JSON,
 * then call the managers through their static instances, which are there only once a scene has
 * been loaded. Settings that a level reads at its start are written before it is entered, while
 * the settings dialog is expected to change the running level at once.
 */
#include <gtest/gtest.h>

#include "engine/touch/TouchControls.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Scrollbar.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/core/Constants.h"
#include "game/dialogs/DialogManager.h"
#include "game/dialogs/SettingsDialog.h"
#include "game/hud/ControlsLayout.h"
#include "game/hud/GameUIManager.h"
#include "game/hud/PlayerButtonController.h"
#include "game/weapons/WeaponReloadSystem.h"
#include "tests/game/GameTestUtil.h"
#include "tests/game/screens/ScreensUtil.h"

using namespace test;
using Valtrik::UI::GameUIManager;

TEST(HUDManager, WritesOnlyChangesClampsTheBarAndNamesUnnamedWeapons) {
    Scenario s;
    s.settings().setInt("tutorial", 0);
    enterLevel(s, 1);
    auto* ui = GameUIManager::_cust_instance;
    ASSERT_NE(ui, nullptr);
    // The gun in hand has already reported to the level's display.
    auto* gun = s.world().findObjectOfType<Valtrik::WeaponReloadSystem>();
    ASSERT_NE(gun, nullptr);
    auto& level = ui->_HUDManager()->components;
    ASSERT_TRUE(level.bulletCount && level.clipCount);
    EXPECT_EQ(level.bulletCount->text, std::to_string(gun->bulletCount));
    // The manager remembers the last count it wrote, and that memory is what lets it skip a
    // repeated value.
    EXPECT_EQ(ui->_HUDManager()->lastBulletCount, gun->bulletCount);
    // A manager of its own over the same widgets starts from nothing written.
    Valtrik::UI::HUDManager fresh(ui->_HUDComponents);
    auto* hud = &fresh;
    auto& c = hud->components;
    ASSERT_TRUE(c.healthPoint && c.bulletCount && c.clipCount && c.healthScrollbar && c.weaponName);
    // Marker text that shows whether a write took place. The fresh manager's remembered count
    // already equals 0, so 0 looks like no change and the marker stays, while 7 clips do differ
    // and are written.
    c.bulletCount->setText("template");
    hud->AmmoProcessing(0, 7);
    EXPECT_EQ(c.bulletCount->text, "template") << "a first 0 is not written";
    EXPECT_EQ(c.clipCount->text, "7");
    hud->AmmoProcessing(12, 7);
    EXPECT_EQ(c.bulletCount->text, "12");
    struct Case {
        int health, max;
        float bar;
        const char* text;
    };
    // The bar is health over max held to 0..1, so 150 of 100 gives 1 and -5 gives 0. The text is
    // not clamped and shows the raw number.
    for (Case k : {Case{50, 100, 0.5f, "50"}, Case{150, 100, 1.f, "150"}, Case{-5, 100, 0.f, "-5"}}) {
        hud->HealthProcessing(k.health, k.max);
        EXPECT_FLOAT_EQ(c.healthScrollbar->size(), k.bar) << k.health;
        EXPECT_EQ(c.healthPoint->text, k.text);
    }
    // The number in the made-up name can differ from call to call, so its range is tried twenty
    // times.
    for (int i = 0; i < 20; ++i) {
        hud->WeaponProcessing("", nullptr);
        const std::string& t = c.weaponName->text;
        ASSERT_EQ(t.rfind("UnNamed Weapon: ", 0), 0u) << t;
        // The prefix is 16 characters long, so the digits start at index 16. The assertion before
        // it must hold, or stoi would read the wrong text.
        int n = std::stoi(t.substr(16));
        EXPECT_GE(n, 0);
        EXPECT_LE(n, 98);
    }
    hud->WeaponProcessing("Pistol", nullptr);
    EXPECT_EQ(c.weaponName->text, "Pistol");
    // The message box and the pick-up button go together.
    hud->DisplayMessage("Free them", "OPEN");
    EXPECT_TRUE(c.runtimeMessage.messageWindow->activeSelf());
    EXPECT_EQ(c.runtimeMessage.message->text, "Free them");
    EXPECT_TRUE(PlayerButtonController::cust_instance->PickUpButton->activeSelf());
    hud->HideMessage();
    EXPECT_FALSE(c.runtimeMessage.messageWindow->activeSelf());
    EXPECT_FALSE(PlayerButtonController::cust_instance->PickUpButton->activeSelf());
}

TEST(GameUIManager, TheDisplayHidesExactlyWhileTheMenuWindowIsOpen) {
    Scenario s;
    // Both managers share one HUD, but only the first has a menu window. The second is there to
    // show that a later manager does not take over the instance.
    ASSERT_TRUE(s.loadSceneText("Fixture", R"({"objects": [
        {"name": "HUD"}, {"name": "Menu", "active": false},
        {"name": "UI", "components": [{"component": "GameUIManager", "menuWindow": "/Menu",
                                       "_HUDComponents": {"hudWindow": "/HUD"}}]},
        {"name": "UI2", "components": [{"component": "GameUIManager", "_HUDComponents": {"hudWindow": "/HUD"}}]}]})"));
    s.step();
    auto* ui = GameUIManager::_cust_instance;
    ASSERT_NE(ui, nullptr);
    EXPECT_EQ(ui->gameObject().name(), "UI") << "the first becomes the instance";
    EXPECT_TRUE(s.find("HUD")->activeSelf());
    ui->MenuWindow()->setActive(true);
    // The display follows the window during a frame, so it is read only after a step, here and
    // after Resume.
    s.step();
    // This lookup passes over inactive objects, so finding nothing means hidden, not destroyed.
    EXPECT_FALSE(s.world().find("HUD")) << "hidden while the menu is open";
    ui->_GameMenuManager()->Resume();
    s.step();
    EXPECT_TRUE(s.find("HUD"));
    ui->_GameMenuManager()->Quit();
    s.step(2);
    EXPECT_EQ(scene(s), "Home") << "build index 0";
}

TEST(LevelBuilder, BuildIndicesNameTheScenes) {
    using Valtrik::UI::sceneNameOfBuildIndex;
    // Indices 0 and 1 are the two menus, and from 2 on the level number is the index less one: 16
    // gives Level_15.
    EXPECT_EQ(sceneNameOfBuildIndex(0), "Home");
    EXPECT_EQ(sceneNameOfBuildIndex(1), "LevelMap");
    EXPECT_EQ(sceneNameOfBuildIndex(2), "Level_1");
    EXPECT_EQ(sceneNameOfBuildIndex(16), "Level_15");
    Scenario s;
    ASSERT_TRUE(s.loadSceneText(
        "Menu", R"({"objects": [{"name": "B", "components": [{"component": "LevelBuilder"}]}]})"));
    auto* b = s.get<Valtrik::UI::LevelBuilder>();
    // The string is a build index and not a level number, so "1" leads to the map rather than to
    // Level_1.
    b->LoadLevel("1");
    s.step(2);
    EXPECT_EQ(scene(s), "LevelMap");
}

TEST(Settings, SensitivityScalesTheLookAndLeftHandedMirrorsTheControlsLive) {
    Scenario s;
    s.settings().setInt("tutorial", 0);
    // Has to be stored before the level is entered, as the look pad takes its speed when the level
    // starts: 10 × 50 / 100 = 5.
    s.settings().setInt(Keys::lookSensitivity, 50);
    enterLevel(s, 1);
    s.step(2);
    auto* buttons = PlayerButtonController::cust_instance;
    ASSERT_NE(buttons, nullptr);
    ASSERT_NE(buttons->lookTouchPad, nullptr);
    EXPECT_FLOAT_EQ(buttons->lookTouchPad->horizontalAxis.speed, 5.f) << "half of the authored 10";
    // From the pause dialog's gear.
    auto* gc = GameController::_instance;
    // Set by hand so that the Escape below is handled as in play and opens the pause dialog.
    gc->_gamestate = GameState::Gameplay;
    s.tapKey(engine::Key::Escape);
    s.step();
    ASSERT_NE(s.find("PauseDialog"), nullptr);
    ASSERT_TRUE(click(s, "PauseDialog", "Panel/Settings"));
    s.step();
    ASSERT_NE(s.find("SettingsDialog"), nullptr);
    auto* dialog = s.find("SettingsDialog")->getComponent<SettingsDialog>();
    auto* fire = s.find("Fire")->getComponent<engine::RectTransform>();
    // Read before the toggle, since the mirrored position is compared with it. An anchor of 1 is
    // the right edge.
    float fireX = fire->transform().localPosition().x;
    ASSERT_EQ(fire->anchorMin.x, 1.f);
    // No frame is run between the toggle and the checks, so the setting, the anchor and the
    // position must all change within this call. The anchor goes from 1 to 0 and x changes sign.
    dialog->OnLeftHandedToggle();
    EXPECT_EQ(s.settings().getInt(Keys::leftHanded), 1);
    EXPECT_EQ(fire->anchorMin.x, 0.f) << "the fire button moves to the left edge";
    EXPECT_FLOAT_EQ(fire->transform().localPosition().x, -fireX);
    // Moving the slider from code runs the same handler as a drag, which stores the value and
    // rewrites the caption before returning.
    dialog->sensitivitySlider->setValue(200.f);
    EXPECT_EQ(s.settings().getInt(Keys::lookSensitivity), 200);
    EXPECT_EQ(dialog->txtSensitivity->text, "200 %");
    // Back closes the settings first, then the pause resumes.
    s.tapKey(engine::Key::Escape);
    s.seconds(0.6f);
    EXPECT_EQ(s.find("SettingsDialog"), nullptr);
    EXPECT_NE(s.find("PauseDialog"), nullptr);
    // A later level starts mirrored.
    s.settings().setInt(Keys::lookSensitivity, 100);
    // The new level has its own controls, so the button and the look pad are looked up again. At
    // 100 percent the speed is the authored 10, with nothing left over from the earlier 50 or 200.
    enterLevel(s, 2);
    s.step(2);
    EXPECT_EQ(s.find("Fire")->getComponent<engine::RectTransform>()->anchorMin.x, 0.f);
    EXPECT_FLOAT_EQ(PlayerButtonController::cust_instance->lookTouchPad->horizontalAxis.speed, 10.f);
}
