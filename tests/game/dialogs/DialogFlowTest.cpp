// The roads through the dialogs, played headlessly on the real scenes and templates.
#include <gtest/gtest.h>

#include "engine/scene/SceneManager.h"
#include "engine/ui/Button.h"
#include "engine/ui/Images.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiSystem.h"
#include "game/ads/WatchVideoTimer.h"
#include "game/core/Constants.h"
#include "game/dialogs/BulletShop.h"
#include "game/dialogs/DialogManager.h"
#include "game/dialogs/GunDialog.h"
#include "game/dialogs/InfoDialogs.h"
#include "game/dialogs/MapScreenUI.h"
#include "game/dialogs/MissionInfoDialog.h"
#include "game/dialogs/MissionResult.h"
#include "game/hud/PlayerButtonController.h"
#include "game/levels/LevelController.h"
#include "game/weapons/WeaponReloadSystem.h"
#include "tests/game/GameTestUtil.h"

using namespace test;

namespace {
// Starts each test on the map with known settings, which are stored before loadMap so that the map
// starts with them. The tests keep using gc and dm after level loads, so both objects have to
// outlive a scene change.
struct Game {
    Scenario s;
    GameController* gc = nullptr;
    DialogManager* dm = nullptr;

    explicit Game(int coins = 0) {
        s.settings().setInt("launch", 0);
        s.settings().setInt("tutorial", 0);
        s.settings().setInt("sound", 1);
        s.settings().setInt("coin", coins);
        // A stored 1 means the gun is owned, despite the key's name: the purchase test ends with
        // gunLocked1 at 1 and the lock image off.
        s.settings().setInt("gunLocked0", 1);
        gc = loadMap(s);
        dm = DialogManager::_instance;
    }
    std::string scene() { return s.world().scenes().activeSceneName(); }
    // A dialog being closed carries " (closing)" after its name. Looking up the plain name
    // therefore finds only a dialog that is still in use, and a test that wants the one sliding
    // away must add the suffix.
    engine::GameObject* open(const std::string& name) { return s.find(name); }
    // Taps a button of an open dialog by its object name.
    void tap(const std::string& dialog, const std::string& button) {
        // The click goes straight to the button, with no touch position, so a dialog lying on top
        // does not stop it. A failed ASSERT leaves only this helper; the calling test runs on.
        auto* d = open(dialog);
        ASSERT_NE(d, nullptr) << dialog;
        auto* b = d->findDescendant(button);
        ASSERT_NE(b, nullptr) << dialog << "/" << button;
        b->getComponent<engine::Button>()->click();
    }
    void back() { s.tapKey(engine::Key::Escape); }
    std::string text(const std::string& dialog, const std::string& child) {
        auto* d = open(dialog);
        auto* t = d ? d->transform().find(child) : nullptr;
        auto* c = t ? &t->gameObject() : d ? d->findDescendant(child) : nullptr;
        return c ? c->getComponent<engine::Text>()->text : "<none>";
    }
    // Into a level through the map's path, with play started.
    void play(int n) {
        // Scene names count from 1 and currentLevelNumber from 0: play(3) stores 2 and loads
        // "Level_3".
        gc->currentLevelNumber = n - 1;
        ASSERT_TRUE(s.loadScene("Level_" + std::to_string(n)));
        s.step(2);
        // A level with a briefing enters Gameplay only after OK and the panel's slide, hence the
        // half second. A level without one must already be in Gameplay by now.
        if (auto* brief = s.get<PrePlayPanel>(); brief && brief->gameObject().activeInHierarchy()) {
            brief->onOkButtonClicked();
            s.seconds(0.5f);
        }
        ASSERT_EQ(gc->_gamestate, GameState::Gameplay);
    }
    void win() {
        auto* lc = LevelController::_instance;
        lc->AIShootCount = lc->AITargets;
        lc->headShotCount = lc->AITargets;
        lc->checkGameWin();
    }
};
}  // namespace

TEST(DialogFlow, MapBriefingLoadingLevelPauseResumeRestartAndMap) {
    Game g;
    // Zero-based 2 is shown as mission "3" and leads to Level_3.
    g.gc->currentLevelNumber = 2;
    ASSERT_NE(g.dm->dialog_MissionInfoDialog(), nullptr);
    g.s.step();
    EXPECT_EQ(g.text("MissionInfoDialog", "MissionNumber"), "3");
    EXPECT_NE(g.text("MissionInfoDialog", "MissionText").find("Find and Escap the <b>2</b> group"),
              std::string::npos);
    g.tap("MissionInfoDialog", "Continue");
    g.tap("MissionInfoDialog (closing)", "Continue");  // a second tap does nothing more
    g.s.seconds(0.4f);
    EXPECT_EQ(g.scene(), "LevelMap") << "the panel is still sliding away";
    // Then the loading bar: a second still, then the level.
    ASSERT_TRUE(g.s.stepUntil([&] { return g.scene() == "Level_3"; }, 3.f));

    // The level's own briefing uses the other wording; OK starts play after the panel goes.
    g.s.step(2);
    auto* pre = g.s.get<PrePlayPanel>();
    ASSERT_NE(pre, nullptr);
    EXPECT_NE(pre->content->text.find("any situation,\nyou have to save <b>2</b>"), std::string::npos);
    EXPECT_NE(g.gc->_gamestate, GameState::Gameplay);
    pre->onOkButtonClicked();
    g.s.seconds(0.5f);
    EXPECT_EQ(g.gc->_gamestate, GameState::Gameplay);
    EXPECT_EQ(g.s.get<PrePlayPanel>(), nullptr) << "the panel is gone, play goes on";

    // Pause with the back key; the back key again resumes.
    g.back();
    EXPECT_EQ(g.gc->_gamestate, GameState::Dialog);
    ASSERT_NE(g.open("PauseDialog"), nullptr);
    g.s.seconds(0.5f);
    g.back();
    EXPECT_EQ(g.gc->_gamestate, GameState::Gameplay);
    // Pausing again while the old one is still sliding away opens a fresh pause.
    g.s.seconds(0.2f);
    g.back();
    EXPECT_EQ(g.gc->_gamestate, GameState::Dialog);
    EXPECT_NE(g.open("PauseDialog"), nullptr);
    // One second outlasts the old panel's slide, so its removal must not take the new pause dialog
    // along.
    g.s.seconds(1.f);
    EXPECT_NE(g.open("PauseDialog"), nullptr) << "the fresh pause stays";

    // Restart reloads the level once the panel is out.
    g.tap("PauseDialog", "Restart");
    // The reload falls between 0.45 and 0.65 seconds after the tap. The scene is called Level_3
    // before and after it, so the vanished closing panel is what proves the reload.
    g.s.seconds(0.45f);
    EXPECT_EQ(g.open("PauseDialog (closing)") != nullptr, true);
    g.s.seconds(0.2f);
    EXPECT_EQ(g.scene(), "Level_3");
    EXPECT_EQ(g.open("PauseDialog (closing)"), nullptr) << "the scene was reloaded";

    g.s.step(2);
    g.s.get<PrePlayPanel>()->onOkButtonClicked();
    g.s.seconds(0.5f);
    g.back();
    g.s.seconds(0.5f);
    g.tap("PauseDialog", "Exit");
    g.s.seconds(0.6f);
    EXPECT_EQ(g.scene(), "LevelMap");
    EXPECT_EQ(g.gc->_gamestate, GameState::LevelMapScreen) << "the map's start resets the state";
}

TEST(DialogFlow, AnOpenDialogTakesTheTouchesOfTheHudBelow) {
    Game g;
    g.play(1);
    auto* fire = g.s.find("GameplayHUD/Fire");
    ASSERT_NE(fire, nullptr);
    // Both touches use this same point, so the pause dialog is the only thing that can change the
    // answer.
    engine::Vec2 p = fire->getComponent<engine::RectTransform>()->screenRect().center();
    auto* buttons = PlayerButtonController::cust_instance;
    g.s.touchBegin(3, p);
    g.s.step();
    EXPECT_TRUE(buttons->isFireButtonPressed_ForFire) << "fire answers with no dialog";
    // The finger is lifted and a step run before the pause, so the second press is a new touch and
    // not the first one still held.
    g.s.touchEnd(3, p);
    g.s.step();
    g.back();
    g.s.seconds(0.5f);
    g.s.touchBegin(3, p);
    g.s.step();
    EXPECT_FALSE(buttons->isFireButtonPressed_ForFire) << "the pause dialog covers the fire button";
    g.s.touchEnd(3, p);
    g.s.step();
}

TEST(DialogFlow, TheSoundSwitchStoresAfterItsTap) {
    Game g;
    g.play(1);
    g.back();
    g.s.step();
    // Read before both taps, so the equality below covers switching off as well as on: neither
    // adds a tap sound.
    int taps = g.gc->tapSoundsPlayed();
    g.tap("PauseDialog", "Sound");
    EXPECT_EQ(g.s.settings().getInt("sound"), 0);
    EXPECT_FALSE(g.open("PauseDialog")->findDescendant("SoundOn")->activeSelf());
    g.tap("PauseDialog", "Sound");
    EXPECT_EQ(g.s.settings().getInt("sound"), 1);
    EXPECT_EQ(g.gc->tapSoundsPlayed(), taps) << "switching on taps while still silent";
    EXPECT_TRUE(g.open("PauseDialog")->findDescendant("SoundOn")->activeSelf());
}

TEST(DialogFlow, WinBannerHandsOverAfterItsThirdPulseThenStarsAndNext) {
    Game g;
    // The best result is stored ahead of a one-star win, so that an overwrite with the lower
    // number would show.
    g.s.settings().setInt(starsKey(1), 3);
    g.play(1);
    // 3725 seconds are 62 minutes and 5 seconds; the result shows them as 62:05, with no hours
    // split off.
    g.s.clock().advance(3725);
    auto* lc = LevelController::_instance;
    lc->AIShootCount = 10;
    lc->headShotCount = 4;
    lc->earnGoldInLevel = 50;
    // The target equals the 10 kills, which is what makes checkGameWin accept the win.
    lc->AITargets = 10;
    lc->checkGameWin();
    EXPECT_EQ(g.gc->_gamestate, GameState::GamePreWin);
    g.s.seconds(1.9f);
    EXPECT_EQ(g.open("PreWinPanel"), nullptr);
    g.s.seconds(0.2f);
    ASSERT_NE(g.open("PreWinPanel"), nullptr);
    EXPECT_TRUE(g.s.logged("OK"));
    // The banner appeared between 1.9 and 2.1 seconds after the win. It must still hold the result
    // back 3.9 seconds later, and then has at most 2.5 seconds more to hand over.
    g.s.seconds(3.9f);
    EXPECT_EQ(g.open("MissionCompleteDialog"), nullptr) << "no hand-over before the third pulse";
    EXPECT_TRUE(g.s.stepUntil([&] { return g.open("MissionCompleteDialog") != nullptr; }, 2.5f));
    EXPECT_EQ(g.gc->_gamestate, GameState::GameComplete);
    EXPECT_EQ(g.open("PreWinPanel"), nullptr);
    g.s.step();
    EXPECT_EQ(g.text("MissionCompleteDialog", "Time"), "Time:  62:05");
    EXPECT_EQ(g.text("MissionCompleteDialog", "Kills"), "Zombies killed:  10");
    EXPECT_EQ(g.text("MissionCompleteDialog", "HeadShots"), "Head shots:  4");
    EXPECT_EQ(g.text("MissionCompleteDialog", "Coins"), "Coins earned:  50");
    EXPECT_EQ(g.s.settings().getInt(starsKey(1)), 3) << "a one-star win never lowers the best";
    EXPECT_TRUE(g.s.logged("Logging a level up event. Level : 0  Killed Zombie : 10")) << "0-based level";
    auto* dialog = g.open("MissionCompleteDialog");
    // A star not yet shown has scale 0 and a finished one scale 1, so the x scale tells whether
    // its turn has come.
    auto star = [&](int i) {
        return dialog->findDescendant("Star" + std::to_string(i))->transform().localScale().x;
    };
    g.s.seconds(0.6f);
    EXPECT_EQ(star(1), 0.f);
    g.s.seconds(0.7f);
    EXPECT_FLOAT_EQ(star(1), 1.f);
    EXPECT_EQ(star(2), 0.f) << "one star only";

    g.tap("MissionCompleteDialog", "Next");
    // The same object answers under its closing name. Its button is already switched off; if it
    // still worked, currentLevelNumber would go on from 1 to 2 and skip a level.
    g.tap("MissionCompleteDialog (closing)", "Next");
    EXPECT_FALSE(dialog->findDescendant("Next")->getComponent<engine::Button>()->interactable);
    g.s.seconds(0.6f);
    EXPECT_EQ(g.scene(), "Level_2");
    EXPECT_EQ(g.gc->currentLevelNumber, 1) << "one step, not two";
}

TEST(DialogFlow, StarsByIntegerDivision) {
    struct Case {
        int kills, heads, stars;
    };
    // The rows 10/4 and 9/4 fix the rounding. Half of 10 is 5, so 4 head shots fall short and earn
    // one star; half of 9 is cut to 4, so 4 are enough for two. No kills at all give three stars.
    for (Case c : {Case{10, 10, 3}, {10, 5, 2}, {10, 4, 1}, {9, 4, 2}, {0, 0, 3}})
        EXPECT_EQ(missionStars(c.kills, c.heads), c.stars) << c.kills << "/" << c.heads;
}

TEST(DialogFlow, NextOnTheLastLevelStaysOnTheResult) {
    Game g;
    g.play(15);
    // Setting the state and opening the result by hand avoids playing through a real win.
    g.gc->_gamestate = GameState::GameComplete;
    ASSERT_NE(g.dm->dialog_MissionComplete(), nullptr);
    g.s.step();
    g.tap("MissionCompleteDialog", "Next");
    g.s.seconds(1.f);
    EXPECT_EQ(g.scene(), "Level_15");
    // Level 15 is stored as 14 and must stay so. Counting it up before refusing would leave a
    // number with no level behind it for the Restart below.
    EXPECT_EQ(g.gc->currentLevelNumber, 14);
    ASSERT_NE(g.open("inFoDialog"), nullptr);
    EXPECT_EQ(g.text("inFoDialog", "Message"), "Next level underconstruction!");
    ASSERT_NE(g.open("MissionCompleteDialog"), nullptr) << "the result stays and answers again";
    EXPECT_TRUE(g.open("MissionCompleteDialog")
                    ->findDescendant("Next")
                    ->getComponent<engine::Button>()
                    ->interactable);
    g.back();  // closes the message first
    g.s.seconds(0.6f);
    EXPECT_EQ(g.open("inFoDialog"), nullptr);
    g.tap("MissionCompleteDialog", "Restart");
    g.s.seconds(0.7f);
    EXPECT_EQ(g.scene(), "Level_15") << "a valid level to restart";
    EXPECT_EQ(g.s.get<LevelController>()->AIShootCount, 0);
}

TEST(DialogFlow, LossThenRestartOrBack) {
    Game g;
    g.play(2);
    g.gc->_gamestate = GameState::Gameover;
    ASSERT_NE(g.dm->dialog_MissionFailed(), nullptr);
    // The second call returns null and opens nothing, so repeated loss events cannot stack
    // dialogs.
    EXPECT_EQ(g.dm->dialog_MissionFailed(), nullptr) << "one failed dialog";
    g.s.step();
    g.tap("MissionFailed", "Restart");
    // The state stays Gameover while the panel slides out. The briefing appears only once the
    // level has been loaded again, which is checked 0.3 seconds later.
    g.s.seconds(0.4f);
    EXPECT_EQ(g.gc->_gamestate, GameState::Gameover);
    g.s.seconds(0.3f);
    EXPECT_NE(g.s.get<PrePlayPanel>(), nullptr) << "Level_2 reloaded";
    g.s.get<PrePlayPanel>()->onOkButtonClicked();
    g.s.seconds(0.5f);
    g.gc->_gamestate = GameState::Gameover;
    g.dm->dialog_MissionFailed();
    g.s.step();
    g.back();
    g.back();  // the closing dialog ignores the second back key: no pause appears
    // Looked at this early because a pause opened by the second key would put the state to Dialog,
    // and the coming map load would remove the evidence.
    g.s.seconds(0.2f);
    EXPECT_EQ(g.gc->_gamestate, GameState::LevelMapScreen);
    EXPECT_EQ(g.open("PauseDialog"), nullptr);
    g.s.seconds(0.5f);
    EXPECT_EQ(g.scene(), "LevelMap");
}

TEST(DialogFlow, TheFailedDialogUnderTheButtonsStillCoversTheLevelsOwnUi) {
    Game g;
    g.play(1);
    g.gc->_gamestate = GameState::Gameover;
    auto* failed = g.dm->dialog_MissionFailed();
    ASSERT_NE(failed, nullptr);
    g.s.step();
    auto* goal = g.s.find("TargetPanel");
    ASSERT_NE(goal, nullptr);
    // Draw order: everything of the goal panel before anything of the dialog.
    int lastGoal = -1, firstDialog = -1, i = 0;
    // lastGoal is overwritten by each goal element and firstDialog is set just once. Comparing the
    // two therefore proves that the groups do not interleave: with goal elements at 3 to 8, the
    // dialog may start at 9 but not at 7.
    for (auto& e : engine::uiSystem(g.s.world()).collectElements()) {
        if (e.object->transform().isChildOf(&goal->transform()) || e.object == goal) lastGoal = i;
        if (firstDialog < 0 && (e.object == failed || e.object->transform().isChildOf(&failed->transform())))
            firstDialog = i;
        ++i;
    }
    ASSERT_GE(lastGoal, 0);
    EXPECT_GT(firstDialog, lastGoal) << "the goal panel would show through the dialog's dimming";
}

TEST(DialogFlow, OnlyKillAndRescueMissionsReportAFailure) {
    struct Case {
        int level;
        const char* line;
    };
    // A null line marks a level whose failure must not be logged. The level in this message counts
    // from 1, while the level-up message logs level 1 as 0.
    for (Case c : {Case{1, "Leve : 1 Killed Count : 0 targetType : AIShooting"},
                   {3, "Leve : 3 Killed Count : 0 targetType : UnlockGroupOfMan"},
                   {5, nullptr},
                   {6, nullptr}}) {
        // A new Game for each case gives a new log, so the expected count of 1 or 0 belongs to
        // this level alone.
        Game g;
        g.play(c.level);
        g.gc->_gamestate = GameState::Gameover;
        g.dm->dialog_MissionFailed();
        g.s.step();
        EXPECT_EQ(g.s.loggedCount("Logging a level Failed event."), c.line ? 1 : 0) << c.level;
        if (c.line) {
            EXPECT_TRUE(g.s.logged(c.line)) << c.level;
        }
    }
}

TEST(DialogFlow, UnlockAtTheExactPriceChargesOnceAndSelects) {
    // Exactly the price of gun 1, so the test sits on the boundary: having just enough must be
    // enough.
    Game g(150);
    ASSERT_NE(g.dm->dialog_Gun(), nullptr);
    EXPECT_EQ(g.dm->dialog_Gun(), nullptr) << "one gun dialog";
    g.s.step();
    auto* gd = g.open("GunDialog")->getComponent<GunDialog>();
    EXPECT_TRUE(gd->gunPanels[1].lockImage->activeSelf()) << "no stored flag shows the lock";
    EXPECT_EQ(gd->gunPanels[1].txtPrice->text, "150");
    EXPECT_TRUE(gd->gunPanels[0].selectedPanelFrame->activeSelf());
    g.tap("GunDialog", "Gun1");
    g.s.step();
    EXPECT_TRUE(gd->gunPanels[1].selectedPanelFrame->activeSelf());
    ASSERT_NE(g.open("GunInFoDialog"), nullptr);
    EXPECT_EQ(g.text("GunInFoDialog", "Title"), "Assault Rifle");
    // Use on a locked gun does not select it. The information dialog closes and the confirmation
    // panel inside the gun dialog asks for the price.
    g.tap("GunInFoDialog", "Use");
    g.s.seconds(0.6f);
    EXPECT_EQ(g.open("GunInFoDialog"), nullptr);
    ASSERT_TRUE(gd->Gun_InfoPanel->activeSelf());
    EXPECT_EQ(gd->infoText->text, "it require 150 coins.\nyou want to unlock this ? ");
    EXPECT_TRUE(gd->gunPanels[1].selectedPanelFrame->activeSelf()) << "the frame stays on the tapped gun";
    g.s.seconds(0.5f);
    g.tap("GunDialog", "Yes");
    // No step runs between the two taps, so the second arrives before the confirmation has closed.
    // It must neither charge nor log again.
    g.tap("GunDialog", "Yes");
    // The balance is kept in the static coins and in the stored "coin" setting, and both must drop
    // together.
    EXPECT_EQ(GameController::coins, 0);
    EXPECT_EQ(g.s.settings().getInt("coin"), 0);
    EXPECT_EQ(g.s.settings().getInt("gunLocked1"), 1);
    EXPECT_EQ(g.s.settings().getInt("gunNumber"), 1);
    EXPECT_EQ(g.s.loggedCount("Logging a Unlock Gun : Assault Rifle  Gun Price : 150"), 1);
    g.s.seconds(0.5f);
    EXPECT_FALSE(gd->Gun_InfoPanel->activeSelf());
    EXPECT_FALSE(gd->gunPanels[1].lockImage->activeSelf());
    // An owned gun asked again is selected without a charge.
    GameController::addCoin(500);
    gd->showGunInFoPanel(1);
    // The balance must stay at 500; a second charge would leave 350.
    g.tap("GunDialog", "Yes");
    EXPECT_EQ(GameController::coins, 500);
}

TEST(DialogFlow, ShortCoinsLeadToTheCoinShopAndBackToTheGunDialogInALevel) {
    Game g(20);
    g.play(1);
    auto* buttons = PlayerButtonController::cust_instance;
    buttons->OnGunPanelTap();
    buttons->OnGunPanelTap();  // a double tap must not save Dialog as the state to return to
    EXPECT_EQ(g.gc->lastState, GameState::Gameplay);
    g.s.step();
    // Opens the confirmation for gun 3 directly, without its information dialog. The 20 coins do
    // not cover the price, so Yes leads to the coin message.
    g.open("GunDialog")->getComponent<GunDialog>()->showGunInFoPanel(3);
    g.tap("GunDialog", "Yes");
    g.s.seconds(0.45f);
    EXPECT_TRUE(g.s.logged("Coind Not Enough"));
    ASSERT_NE(g.open("inFoActionDialog"), nullptr);
    EXPECT_EQ(g.text("inFoActionDialog", "Message"),
              "You don't have enough coins.\nPlease purchase coins first.");
    // The flags remember where the player came from. This one is set while the message is open; on
    // Yes it is cleared and isShopFromGunDialog takes over, and closing the coin shop then brings
    // the gun dialog back.
    EXPECT_TRUE(g.dm->isInfoFromGunDialog);
    EXPECT_EQ(GameController::coins, 20);
    g.s.seconds(0.5f);
    g.tap("inFoActionDialog", "Yes");
    g.s.seconds(0.45f);
    EXPECT_EQ(g.open("ShopDialog"), nullptr);
    // The shop opens between 0.45 and 0.55 seconds after Yes, so changing the slide or its delay
    // breaks one of these two checks.
    g.s.seconds(0.1f);
    ASSERT_NE(g.open("ShopDialog"), nullptr);
    EXPECT_EQ(g.open("GunDialog"), nullptr) << "the coin shop replaces the gun dialog";
    EXPECT_TRUE(g.dm->isShopFromGunDialog);
    EXPECT_FALSE(g.dm->isInfoFromGunDialog);
    g.s.seconds(0.6f);
    g.back();  // the back key closes the coin shop in a level too
    g.s.seconds(0.35f);
    EXPECT_EQ(g.open("GunDialog"), nullptr);
    // The way back is bracketed as well: the gun dialog returns between 0.35 and 0.45 seconds
    // after the back key.
    g.s.seconds(0.1f);
    ASSERT_NE(g.open("GunDialog"), nullptr) << "back to the gun dialog";
    EXPECT_EQ(g.gc->_gamestate, GameState::Dialog);
    g.s.seconds(0.5f);
    // The state stayed Dialog through the whole exchange. Closing this last dialog restores
    // Gameplay, which the first tap had saved in lastState.
    g.back();
    g.s.seconds(0.6f);
    EXPECT_EQ(g.open("GunDialog"), nullptr);
    EXPECT_EQ(g.gc->_gamestate, GameState::Gameplay) << "the level goes on";
}

// Level 1 with the rifle stored as the chosen gun: it is drawn while the
// first gun is still being put away.
static void playWithTheRifleDrawn(Game& g) {
    // Both settings must be stored before the level loads, or the level would not start with the
    // rifle as the chosen gun.
    g.s.settings().setInt("gunNumber", 1);
    g.s.settings().setInt("gunLocked1", 1);
    g.play(1);
    // Kept to two steps, because a longer wait could let the first gun finish being put away, and
    // the reward test needs both guns active.
    g.s.step(2);
}

// The shop's rewarded video pays its bullets to the gun in hand too, not to the one
// still being put away (the first ammunition found).
TEST(DialogFlow, TheBulletShopsVideoRewardGoesToTheGunInHand) {
    Game g(30);
    playWithTheRifleDrawn(g);
    auto* ammo = ammoInHand();
    auto* first = g.s.world().findObjectOfType<Valtrik::WeaponReloadSystem>();
    ASSERT_NE(ammo, nullptr);
    ASSERT_NE(first, ammo) << "the fixture must show two guns, the old one found first";
    ammo->clipCount = 0;  // the shop opens from the HUD on an empty clip
    first->clipCount = 5;
    PlayerButtonController::cust_instance->onBuyBulletsButtonClicked();
    g.s.step();
    // Different counts, 3 in hand and 5 in the old gun, show which one was paid: the first must
    // become 3 + n and the second stay at 5.
    ammo->clipCount = 3;
    ASSERT_TRUE(first->gameObject().activeInHierarchy()) << "the old gun is still being put away";
    auto* shop = g.open("BulletShopDialog");
    ASSERT_NE(shop, nullptr);
    WatchVideoTimer* reward = nullptr;
    for (auto* t : shop->getComponentsInChildren<WatchVideoTimer>(true)) reward = t;
    ASSERT_NE(reward, nullptr);
    // Read from the timer itself, so the test holds for any reward above zero.
    const int n = reward->rewardAmount();
    ASSERT_GT(n, 0);
    reward->giveRewardBullets();
    EXPECT_EQ(ammo->clipCount, 3 + n);
    EXPECT_EQ(first->clipCount, 5);
}

TEST(DialogFlow, BulletShopSellsToTheGunInHandAndLeadsBackThroughTheCoinShop) {
    Game g(30);
    playWithTheRifleDrawn(g);
    // The gun in hand: the stored gun is drawn while the first one is put away.
    auto* ammo = ammoInHand();
    ASSERT_NE(ammo, nullptr);
    ammo->clipCount = 0;
    auto* buttons = PlayerButtonController::cust_instance;
    buttons->onBuyBulletsButtonClicked();
    buttons->onBuyBulletsButtonClicked();
    EXPECT_EQ(g.gc->lastState, GameState::Gameplay);
    g.s.step();
    // Set after the shop has opened, so the sale must add to the current count: 12 + 60 = 72
    // bullets, and 30 - 25 = 5 coins. The message reports the total of 72 and not the 60 just
    // bought.
    ammo->clipCount = 12;
    EXPECT_EQ(g.text("BulletShopDialog", "Panel/Pack1/Bullets"), "60");
    EXPECT_EQ(g.text("BulletShopDialog", "Panel/Pack1/Price/Coins"), "25");
    g.tap("BulletShopDialog", "Pack1");
    EXPECT_EQ(ammo->clipCount, 72);
    EXPECT_EQ(GameController::coins, 5);
    EXPECT_EQ(g.text("inFoDialog", "Message"), "Congratulation..\nyou got 72 Bullets") << "the spare total";
    g.back();
    g.s.seconds(0.6f);

    g.tap("BulletShopDialog", "Pack2");  // 55 coins: too few
    g.s.seconds(0.15f);
    ASSERT_NE(g.open("inFoActionDialog"), nullptr);
    EXPECT_EQ(GameController::coins, 5);
    // No keeps the shop open and its flag set.
    g.s.seconds(0.5f);
    // The back key answers the coin message with No.
    g.back();
    g.s.seconds(0.6f);
    EXPECT_NE(g.open("BulletShopDialog"), nullptr);
    EXPECT_TRUE(g.dm->isInfoFromBulletShop);
    // Asks again while the flag from the first refusal is still set. Yes must replace the bullet
    // shop with the coin shop, and closing that must bring the bullet shop back.
    g.tap("BulletShopDialog", "Pack2");
    g.s.seconds(0.7f);
    g.tap("inFoActionDialog", "Yes");
    g.s.seconds(0.6f);
    ASSERT_NE(g.open("ShopDialog"), nullptr);
    EXPECT_EQ(g.open("BulletShopDialog"), nullptr);
    g.tap("ShopDialog", "Close");
    g.s.seconds(0.5f);
    ASSERT_NE(g.open("BulletShopDialog"), nullptr) << "back to the bullet shop";
    g.s.seconds(0.6f);
    g.tap("BulletShopDialog", "Close");
    g.s.seconds(0.6f);
    EXPECT_EQ(g.open("BulletShopDialog"), nullptr);
    EXPECT_EQ(g.gc->_gamestate, GameState::Gameplay);
}

TEST(DialogFlow, APackWithNoGunInHandChargesNothing) {
    Game g(100);
    // A gun is stored as chosen, but on the map none is in hand. The 100 coins would cover the
    // pack's 25, so lack of money cannot be why nothing is charged.
    g.s.settings().setInt("gunNumber", 1);
    ASSERT_NE(g.dm->dialog_BulletShop(), nullptr);
    g.s.step();
    g.tap("BulletShopDialog", "Pack1");
    EXPECT_EQ(GameController::coins, 100);
    EXPECT_EQ(g.open("inFoDialog"), nullptr);
}

TEST(DialogFlow, TheBackKeyOnTheMapClosesTheTopDialogThenQuits) {
    Game g(0);
    g.dm->dialog_Gun();
    g.s.step();
    g.tap("GunDialog", "Gun2");
    g.s.seconds(0.6f);
    g.back();  // gun information: Not now
    g.s.seconds(0.6f);
    EXPECT_EQ(g.open("GunInFoDialog"), nullptr);
    auto* gd = g.open("GunDialog")->getComponent<GunDialog>();
    EXPECT_TRUE(gd->gunPanels[0].selectedPanelFrame->activeSelf()) << "the frame returns to the selected gun";
    // The confirmation is a panel inside the gun dialog, so two presses are needed from here: the
    // first closes the panel, the second the dialog.
    gd->showGunInFoPanel(2);
    g.s.seconds(0.5f);
    g.back();  // only the confirmation closes
    g.s.seconds(0.5f);
    EXPECT_FALSE(gd->Gun_InfoPanel->activeSelf());
    ASSERT_NE(g.open("GunDialog"), nullptr);
    g.back();
    g.s.seconds(0.6f);
    EXPECT_EQ(g.open("GunDialog"), nullptr);
    g.dm->dialog_MissionInfoDialog();
    g.s.seconds(0.5f);
    g.back();
    g.s.seconds(0.5f);
    EXPECT_EQ(g.open("MissionInfoDialog"), nullptr);
    g.dm->dialog_Shop();
    g.s.seconds(0.5f);
    g.back();
    g.s.seconds(0.5f);
    EXPECT_EQ(g.open("ShopDialog"), nullptr);
    // Checked before the last press: the presses spent on closing dialogs must not have asked to
    // quit.
    EXPECT_FALSE(g.s.world().quitRequested());
    g.back();
    EXPECT_TRUE(g.s.world().quitRequested());
}

TEST(DialogFlow, TheMapsGunPicturePreviewsTheTappedGunAndReturns) {
    Game g;
    auto* screen = g.s.get<MapScreenUI>();
    ASSERT_NE(screen, nullptr);
    ASSERT_NE(screen->currentGunImage, nullptr);
    // Loads the expected picture from the path in the gun table, first as stored and then with
    // ".png" added. The comparisons need loadImage to return an equal ImagePtr when the same
    // picture is loaded again.
    auto picture = [&](int gun) {
        const std::string& path = g.gc->gunInfo[size_t(gun)].gunImg;
        engine::ImagePtr img = engine::loadImage(path);
        return img ? img : engine::loadImage(path + ".png");
    };
    // If both guns shared a picture, the checks below would pass even when the preview never
    // changed.
    ASSERT_NE(picture(0), picture(3)) << "two guns, two pictures";
    g.dm->dialog_Gun();
    g.s.step();
    EXPECT_EQ(screen->currentGunImage->sprite, picture(0));
    g.tap("GunDialog", "Gun3");
    g.s.step();
    EXPECT_EQ(screen->currentGunImage->sprite, picture(3)) << "the tapped gun is previewed";
    g.tap("GunInFoDialog", "NotNow");
    g.s.seconds(0.6f);
    EXPECT_EQ(screen->currentGunImage->sprite, picture(0)) << "and the selected one comes back";
}

TEST(DialogFlow, InformationDialogsStackAndEachGoesWithItsOwnButton) {
    Game g;
    // Both dialogs have the same object name, so the lookup only tells whether at least one is
    // left: one after the first back key, none after the second.
    g.dm->dialog_Info("one");
    g.dm->dialog_Info("two");
    g.s.step();
    g.back();
    g.s.seconds(0.6f);
    ASSERT_NE(g.open("inFoDialog"), nullptr);
    g.back();
    g.s.seconds(0.6f);
    EXPECT_EQ(g.open("inFoDialog"), nullptr);
}

TEST(DialogFlow, UnixSecondsOfAUtcDateCutTheFraction) {
    EXPECT_EQ(DialogManager::DateTimeToUnixTimestamp(DateTime{1970, 1, 1, 0, 0, 0}), 0);
    // One minute and 30.9 seconds give 90 and not 91, because the fraction is cut and not rounded.
    EXPECT_EQ(DialogManager::DateTimeToUnixTimestamp(DateTime{1970, 1, 1, 0, 1, 30}, 0.9), 90);
    // From 1970 to 2026 there are 56 years with 14 leap days: 56 * 365 + 14 = 20454 days, times
    // 86400 seconds.
    EXPECT_EQ(DialogManager::DateTimeToUnixTimestamp(DateTime{2026, 1, 1, 0, 0, 0}), 1767225600);
}
