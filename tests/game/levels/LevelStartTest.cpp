/*
 * Follows a level from its loading to the start of play, then checks the panels shown during it.
 * The stored "launch" and "tutorial" values, written before the level is entered, decide whether
 * level 1 opens with the tutorial. Otherwise the level's record decides between a briefing and
 * immediate play. LevelSceneUImanager moves the state on to Gameplay through changeNextTutorial(),
 * skip() or startGameplay(), and the tests then step a frame before they look at the result. The
 * goal panels and the diamond read their numbers from LevelController.
 */
#include <gtest/gtest.h>

#include "engine/scene/SceneManager.h"
#include "game/core/Ui.h"
#include "game/dialogs/DialogManager.h"
#include "game/levels/LevelController.h"
#include "game/levels/LevelSceneUImanager.h"
#include "game/levels/SaveProtection.h"
#include "game/levels/TargetPanel.h"
#include "tests/game/GameTestUtil.h"

using namespace test;

TEST(LevelStart, FirstLaunchShowsTheTutorialOnLevelOneAndPlayWaitsForIt) {
    Scenario s;
    GameController* gc = enterLevel(s, 1);  // first launch: the map stored "tutorial" = 1
    ASSERT_NE(gc, nullptr);
    auto* ui = s.get<LevelSceneUImanager>();
    ASSERT_EQ(ui->tutorialPnel.size(), 4u);
    EXPECT_EQ(gc->_gamestate, GameState::Tutorial);
    // The default of -1 keeps a missing key from passing as a stored 0.
    EXPECT_EQ(s.settings().getInt("tutorial", -1), 0) << "shown once per installation";
    EXPECT_TRUE(ui->tutorialPnel[0]->activeSelf());
    EXPECT_FALSE(ui->tutorialPnel[1]->activeSelf());
    s.seconds(2.f);
    EXPECT_FALSE(gc->isReadyToStartLevel) << "nothing spawns during the tutorial";

    // With four pages, three taps turn from page 0 to page 3 and leave the state at Tutorial. The
    // fourth tap has no page to turn to, so it closes the last one and starts play.
    for (int tap = 1; tap <= 3; ++tap) {
        ui->changeNextTutorial();
        EXPECT_TRUE(ui->tutorialPnel[size_t(tap)]->activeSelf()) << tap;
        EXPECT_FALSE(ui->tutorialPnel[size_t(tap - 1)]->activeSelf()) << tap;
        EXPECT_EQ(gc->_gamestate, GameState::Tutorial);
    }
    ui->changeNextTutorial();
    s.step();
    EXPECT_FALSE(ui->tutorialPnel[3]->activeSelf());
    EXPECT_EQ(gc->_gamestate, GameState::Gameplay);
    EXPECT_TRUE(gc->isReadyToStartLevel);
    // The mission's start is kept as Unix seconds, taken from the scenario's clock when play
    // begins, not when the level loads.
    EXPECT_EQ(LevelController::_instance->missionTime, int(s.clock().unixNow()));
}

TEST(LevelStart, SkipStartsPlayFromAnyPage) {
    Scenario s;
    GameController* gc = enterLevel(s, 1);
    auto* ui = s.get<LevelSceneUImanager>();
    // Moving to the second page first shows that skip() hides the page now open, not just the
    // first one.
    ui->changeNextTutorial();
    ui->skip();
    s.step();
    EXPECT_EQ(gc->_gamestate, GameState::Gameplay);
    EXPECT_FALSE(ui->tutorialPnel[1]->activeSelf());
}

TEST(LevelStart, SecondPlayOfLevelOneStartsDirectly) {
    Scenario s;
    s.settings().setInt("launch", 0);
    s.settings().setInt("tutorial", 0);
    GameController* gc = enterLevel(s, 1);
    s.step();
    EXPECT_EQ(gc->_gamestate, GameState::Gameplay) << "level 1 asks for no briefing";
    EXPECT_TRUE(gc->isReadyToStartLevel);
}

TEST(LevelStart, BriefingPanelWaitsAndLevelFourIntroducesTheNewZombieOnce) {
    Scenario s;
    s.settings().setInt("launch", 0);
    GameController* gc = enterLevel(s, 4);
    auto* ui = s.get<LevelSceneUImanager>();
    s.step(3);
    EXPECT_TRUE(ui->preplayPanel_withNewZombie->activeSelf());
    EXPECT_FALSE(ui->preplayPanel->activeSelf());
    // The stored flag outlives the scene, which is how the reload below knows that the new zombie
    // was already introduced.
    EXPECT_EQ(s.settings().getInt("zombie_1"), 1);
    EXPECT_EQ(gc->_gamestate, GameState::LevelMapScreen) << "play waits for the panel's button";

    s.world().scenes().reloadActiveScene();
    s.step(2);
    // The reload builds the scene's objects anew, so the earlier pointer must not be used again.
    ui = s.get<LevelSceneUImanager>();
    EXPECT_TRUE(ui->preplayPanel->activeSelf()) << "afterwards the ordinary briefing";
    EXPECT_FALSE(ui->preplayPanel_withNewZombie->activeSelf());
    ui->startGameplay();  // the panel's OK
    s.step();
    EXPECT_EQ(gc->_gamestate, GameState::Gameplay);
}

TEST(LevelStart, BackButtonPausesOnlyDuringPlay) {
    Scenario s;
    s.settings().setInt("launch", 0);
    s.settings().setInt("tutorial", 0);
    // Pausing opens a dialog, so the manager has to exist before the button is pressed in play.
    s.world().createObject("DialogManager").addComponent<DialogManager>();
    GameController* gc = enterLevel(s, 1);
    s.step();
    auto* ui = s.get<LevelSceneUImanager>();
    for (GameState st :
         {GameState::GamePreWin, GameState::Tutorial, GameState::Gameover, GameState::GameComplete}) {
        gc->_gamestate = st;
        ui->OnGamePlayBackButtonPressed();
        EXPECT_EQ(gc->_gamestate, st) << int(st);
    }
    gc->_gamestate = GameState::Gameplay;
    ui->OnGamePlayBackButtonPressed();
    EXPECT_EQ(gc->_gamestate, GameState::Dialog);
}

TEST(LevelStart, GoalPanelsShowTheLevelsGoal) {
    Scenario s;
    s.settings().setInt("launch", 0);
    s.settings().setInt("tutorial", 0);
    GameController* gc = enterLevel(s, 2);
    s.step(2);
    auto* panel = TargetPanel::_instance;
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(panel->AiPanel->activeSelf());
    EXPECT_FALSE(panel->OtherPanel->activeSelf());
    EXPECT_FALSE(panel->saveProtectionPanel->activeSelf());
    EXPECT_EQ(getText(panel->txtAICount), std::to_string(gc->levelsData[1].AITargets));
    EXPECT_EQ(getText(panel->txtAIAchieved), "0");
    // The panel takes its text from the controller's counter when setAchievedAICount() is called,
    // so the counter is written first.
    LevelController::_instance->AIShootCount = 3;
    panel->setAchievedAICount();
    EXPECT_EQ(getText(panel->txtAIAchieved), "3");
}

TEST(LevelStart, DiamondLevelShowsTimeAndLivesAndTurnsAway) {
    Scenario s;
    s.settings().setInt("launch", 0);
    // The map is loaded first because the record must be changed before the level's controller
    // copies it. Level 5 is index 4 both in levelsData and in currentLevelNumber.
    GameController* gc = loadMap(s);
    gc->levelsData[4].saveProtactionTimer = 90;
    gc->levelsData[4].wantToShowPrePlayPanel = false;
    gc->currentLevelNumber = 4;
    ASSERT_TRUE(s.loadScene("Level_5"));
    s.step(2);
    auto* panel = TargetPanel::_instance;
    EXPECT_EQ(getText(panel->txtSaveProtectionTimer), "01:30") << "the first tick shows the full time";
    s.seconds(2.f);
    // Play began in the scene's first frame, before the panel had started: the clock runs all the same.
    EXPECT_EQ(getText(panel->txtSaveProtectionTimer), "01:28");
    // A tick shows the time and then takes one off: 90 is shown and becomes 89, 89 becomes 88, and
    // 88 is shown as 01:28 and becomes 87. The stored time is therefore one less than the text.
    EXPECT_EQ(LevelController::_instance->saveProtectionTime, 87) << "three ticks in play, none before";
    auto* diamond = s.get<SaveProtection>();
    auto* lc = LevelController::_instance;
    EXPECT_EQ(diamond->initHealth, lc->saveProtectionLive);
    EXPECT_EQ(getText(diamond->txtprotectionLive), std::to_string(lc->saveProtectionLive));

    lc->saveProtectionLive = diamond->initHealth / 2;
    diamond->setDiamondHealth();
    // The half is an integer division, so the expected fill repeats it: with 5 lives it would be 2
    // / 5 = 0.4, not 0.5.
    EXPECT_NEAR(getFill(diamond->progressBar), float(diamond->initHealth / 2) / diamond->initHealth, 1e-6f);
    // The text stops at 0 while the fill does not: it becomes -7 / initHealth, below zero.
    lc->saveProtectionLive = -7;  // several strikes past zero
    diamond->setDiamondHealth();
    EXPECT_EQ(getText(diamond->txtprotectionLive), "0");
    EXPECT_LT(getFill(diamond->progressBar), 0.f);

    // Its forward axis turns away from the player.
    auto* player = s.world().findWithTag("Player");
    engine::Vec3 gem = diamond->diamondObject->transform().position();
    // The player stands along +x from the gem, so the gem's forward axis should end up near -x.
    // The two seconds give it time to turn.
    player->transform().setPosition(gem + engine::Vec3(6, 0, 0));
    s.seconds(2.f);
    engine::Vec3 fwd = diamond->diamondObject->transform().forward();
    // Dropping y after normalising can shorten the vector, so it is normalised again below. A dot
    // product under -0.99 means within about 8 degrees of directly away.
    engine::Vec3 toPlayer = glm::normalize(player->transform().position() - gem) * engine::Vec3(1, 0, 1);
    EXPECT_LT(glm::dot(fwd, glm::normalize(toPlayer)), -0.99f);
}

TEST(LevelStart, TutorialPageEntersWithFadeAndRise) {
    Scenario s;
    enterLevel(s, 1);
    auto* page = s.get<LevelSceneUImanager>()->tutorialPnel[0];
    auto* tp = page->getComponent<TutorialPanel>();
    ASSERT_NE(tp, nullptr);
    auto& icon = tp->animObj_1->gameObject();
    // Where the page lays the icon out is its resting place; the entry is measured from there.
    // One frame has run since the page appeared: it starts 150 low, transparent, in its own tint.
    float y0 = icon.transform().localPosition().y;
    float a0 = tp->animObj_1->color().a;
    // One frame of the rise has already run, so it is taken off to land exactly on the 0.4 s peak.
    s.seconds(0.4f - Scenario::kFrame);
    float yTop = icon.transform().localPosition().y;
    // The second 0.4 s lets the icon sink the last 20 units back to its resting place, which the
    // checks below use as their reference.
    s.seconds(0.4f);
    float home = icon.transform().localPosition().y;
    // The rise goes from 150 below to 20 above, 170 units in 24 frames. One frame moves it about
    // 7.1, so y0 may differ from the starting height by that much.
    EXPECT_NEAR(y0, home - 150.f, 170.f / 24.f + 1e-3f);
    EXPECT_LT(a0, 0.05f);
    EXPECT_NEAR(yTop, home + 20.f, 1e-3f) << "risen 170 after 0.4 s";
    engine::Color c = tp->animObj_1->color();
    EXPECT_NEAR(c.a, 1.f, 1e-3f);
    EXPECT_LT(c.b, 0.5f) << "the icon keeps its gold tint: only its alpha fades";
    EXPECT_GT(home, 0.f) << "the icon sits above the tip";
}
