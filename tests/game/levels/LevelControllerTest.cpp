/*
 * Plays levels in a simulated world and checks how LevelController sets them up, runs their clock
 * and decides between win and loss. A test usually builds a Level, which enters the level as a
 * returning player, and calls play() to get past the briefing. It then writes the controller's
 * counters directly, calls checkGameWin() or lets simulated seconds pass, and reads the outcome
 * from _gamestate. play() has to come first, because a win check outside Gameplay changes nothing.
 * Stored settings carry the last start point from one run of a scene to the next.
 */
#include <gtest/gtest.h>

#include "engine/scene/Resources.h"
#include "engine/scene/SceneManager.h"
#include "game/core/Ui.h"
#include "game/dialogs/DialogManager.h"
#include "game/levels/LevelController.h"
#include "game/levels/LevelSceneUImanager.h"
#include "game/levels/SaveProtection.h"
#include "game/levels/TargetPanel.h"
#include "tests/game/GameTestUtil.h"

using namespace test;

namespace {

// A returning player: no first-launch tutorial.
Scenario& returning(Scenario& s) {
    // Both values must be stored before the level is entered. On a first launch the map stores
    // "tutorial" = 1, and level 1 would then open in the Tutorial state instead of play.
    s.settings().setInt("launch", 0);
    s.settings().setInt("tutorial", 0);
    return s;
}

// A level entered and ready to test. The order in the constructor counts: settings first, then the
// dialog manager that opens the panels, then the level, and last the controller, which exists once
// the level's scene has loaded. gc and lc point into the world owned by s. A scene reload builds a
// new controller, so a test that reloads reads LevelController::_instance again instead of lc.
struct Level {
    Scenario s;
    GameController* gc = nullptr;
    LevelController* lc = nullptr;
    explicit Level(int n, uint64_t seed = 1) : s(ScenarioOptions{seed}) {
        returning(s);
        s.world().createObject("DialogManager").addComponent<DialogManager>();
        gc = enterLevel(s, n);
        lc = LevelController::_instance;
    }
    // Briefing panels wait for their OK; these tests start play directly.
    void play() {
        // A level without a briefing may already be in play here, so startGameplay() is not called
        // a second time.
        if (gc->_gamestate != GameState::Gameplay) {
            auto* ui = s.get<LevelSceneUImanager>();
            ui->startGameplay();
        }
        s.step();
    }
};

}  // namespace

TEST(LevelController, CopiesTheRecordAndRemembersTheLevel) {
    Level l(7);
    ASSERT_NE(l.lc, nullptr);
    // Records are indexed from 0, so level 7 is levelsData[6].
    const LevelsData& rec = l.gc->levelsData[6];
    EXPECT_EQ(l.lc->AITargets, rec.AITargets);
    EXPECT_FLOAT_EQ(l.lc->AISpeed, rec.AISpeed);
    EXPECT_EQ(l.lc->maxAIs, rec.maxActiove_AI_Count);
    EXPECT_EQ(l.lc->AIHealth, rec.AIHealth);
    EXPECT_EQ(l.s.settings().getInt("lastplayedlevel"), 7) << "stored even before any win";
    EXPECT_FALSE(l.lc->aiSpawnerPartolpoints.empty());
}

TEST(LevelController, KillGoalWinsOnceThenThePreWinPanelFollows) {
    Level l(2);
    l.play();
    ASSERT_EQ(l.gc->_gamestate, GameState::Gameplay);
    // One short of the goal must not win; the next kill reaches it exactly.
    l.lc->AIShootCount = l.lc->AITargets - 1;
    l.lc->checkGameWin();
    EXPECT_EQ(l.gc->_gamestate, GameState::Gameplay);
    l.lc->AIShootCount += 1;
    l.lc->checkGameWin();
    EXPECT_EQ(l.gc->_gamestate, GameState::GamePreWin);
    l.lc->AIShootCount += 1;
    l.lc->checkGameWin();  // a kill after the win starts nothing new
    // The dialog manager writes the line "OK" as it opens the panel: counted whole
    // ("OK SPEED" and the like do not match), and the panel object itself where
    // its template is in the content.
    auto asked = [&] {
        int n = 0;
        for (auto& line : l.s.world().log().lines()) n += line.text == "OK";
        return n;
    };
    auto panels = [&] {
        int n = 0;
        for (auto& o : l.s.world().objects())
            if (o->name() == "PreWinPanel" && !o->isDestroying()) ++n;
        return n;
    };
    const bool hasTemplate = l.s.world().resources().exists("MyPrefab/Dialogs/PreWinPanel");
    // 1.9 s and then 0.2 s put one check on each side of the 2 s delay. A second panel started by
    // the extra kill would make the later count 2.
    l.s.seconds(1.9f);
    EXPECT_EQ(asked(), 0);
    EXPECT_EQ(panels(), 0);
    l.s.seconds(0.2f);
    EXPECT_EQ(asked(), 1) << "one pre-win panel, 2 s after the win";
    if (hasTemplate) {
        EXPECT_EQ(panels(), 1);
    }
}

// Each case gets a fresh Level, so no counter carries over. The first check, before reach() runs,
// shows that the level is not won from the start; the second shows that this one counter is enough
// for its kind of mission.
TEST(LevelController, EachMissionKindWinsOnItsOwnCounter) {
    struct Case {
        int level;
        std::function<void(LevelController&)> reach;
    } cases[] = {
        {2, [](LevelController& lc) { lc.AIShootCount = lc.AITargets; }},
        {6, [](LevelController& lc) { lc._movingManCount = lc._init_movingManCount; }},
        {3, [](LevelController& lc) { lc._groupOfManCount = lc._init_GroupOfMan; }},
        {5, [](LevelController& lc) { lc.saveProtectionTime = 0; }},
    };
    for (auto& c : cases) {
        Level l(c.level);
        l.play();
        l.lc->checkGameWin();
        EXPECT_EQ(l.gc->_gamestate, GameState::Gameplay) << "level " << c.level << " not yet won";
        c.reach(*l.lc);
        l.lc->checkGameWin();
        EXPECT_EQ(l.gc->_gamestate, GameState::GamePreWin) << "level " << c.level;
    }
}

// The kill count is set to 1000 so that the state alone holds the win back.
TEST(LevelController, WinCheckOnlyDuringPlay) {
    Level l(2);
    l.play();
    l.gc->_gamestate = GameState::Dialog;
    l.lc->AIShootCount = 1000;
    l.lc->checkGameWin();
    EXPECT_EQ(l.gc->_gamestate, GameState::Dialog);
}

TEST(LevelController, DiamondLostWithTimeLeftWithinOneTick) {
    Level l(5);
    l.play();
    ASSERT_EQ(l.lc->targetType(), TargetType::SaveProtection);
    l.s.seconds(2.f);
    int left = l.lc->saveProtectionTime;
    EXPECT_LT(left, l.gc->levelsData[4].saveProtactionTimer) << "the clock runs during play";
    l.lc->saveProtectionLive = 0;  // a zombie's last strike
    // The loss is noticed by the clock's one-second tick, not at the strike itself, so a full
    // second must pass. Time still left afterwards shows that the level ended through the lost
    // lives and not because the clock ran out.
    l.s.seconds(1.0f);
    EXPECT_EQ(l.gc->_gamestate, GameState::Gameover);
    EXPECT_GT(l.lc->saveProtectionTime, 0);
}

TEST(LevelController, DiamondHeldToTheEndWithOneLifeWins) {
    Level l(5);
    l.play();
    l.lc->saveProtectionLive = 1;
    l.lc->saveProtectionTime = 2;
    // Two ticks bring the time from 2 to 0, and 3.1 s leaves room for one more to notice it. A
    // single remaining life still counts as held.
    l.s.seconds(3.1f);
    EXPECT_EQ(l.gc->_gamestate, GameState::GamePreWin);
}

TEST(LevelController, ProtectionTimerStandsStillWhilePaused) {
    Level l(5);
    l.play();
    auto* panel = TargetPanel::_instance;
    ASSERT_NE(panel, nullptr);
    l.s.seconds(1.5f);
    l.gc->_gamestate = GameState::Dialog;
    int held = l.lc->saveProtectionTime;
    l.s.seconds(5.f);
    EXPECT_EQ(l.lc->saveProtectionTime, held);
    l.gc->_gamestate = GameState::Gameplay;
    // Two seconds of play take off exactly two, so the five paused seconds are not made up for
    // afterwards.
    l.s.seconds(2.f);
    EXPECT_EQ(l.lc->saveProtectionTime, held - 2);
}

TEST(LevelController, StarsByHeadShotShare) {
    Level l(2);
    struct Case {
        // All kills by head shot rate 3, which includes 0 of 0. Otherwise the head shots are
        // compared with half the kills, rounded down: for 5 kills the half is 2, so 2 heads rate 2
        // stars and 1 head rates 1.
        int heads, kills, stars;
    } cases[] = {{5, 5, 3}, {3, 5, 2}, {2, 5, 2}, {1, 5, 1}, {0, 0, 3}, {0, 1, 2}, {1, 2, 2}, {0, 3, 1}};
    for (auto& c : cases) {
        l.lc->headShotCount = c.heads;
        l.lc->AIShootCount = c.kills;
        // Integer halves: 0 of 1 is not below 1 / 2 = 0, so it rates 2.
        EXPECT_EQ(l.lc->setLevelStars(0), c.stars) << c.heads << "/" << c.kills;
    }
}

// "playerpos" holds the index of the start point used last, and each load must choose another.
// This needs a level with at least two points.
TEST(LevelController, NeverStartsTwiceInARowOnTheSamePoint) {
    Level l(2);
    int last = l.s.settings().getInt("playerpos");
    for (int run = 0; run < 8; ++run) {
        l.s.world().scenes().reloadActiveScene();
        l.s.step(3);
        int now = l.s.settings().getInt("playerpos");
        EXPECT_NE(now, last) << "run " << run;
        auto* lc = LevelController::_instance;
        ASSERT_NE(lc, nullptr);
        auto* player = l.s.world().findWithTag("Player");
        // The stored index must name the point where the player really stands. The comparison
        // includes the height, so if a low point is raised, the point itself has to show the new
        // height too.
        EXPECT_NEAR(
            glm::distance(player->transform().position(), lc->playerPartolpoints[size_t(now)]->position()),
            0.f, 1e-4f);
        EXPECT_GE(player->transform().position().y, 1.f) << "points below 1 are raised";
        last = now;
    }
}

TEST(LevelController, ASingleStartPointIsUsedEvenIfUsedLastTime) {
    Scenario s;
    returning(s);
    loadMap(s);
    // Index 0 is marked as used last time although it is the one point there is. Ruling it out
    // would leave nothing to choose. Its height of 2 is above the minimum of 1, so the position is
    // expected unchanged.
    s.settings().setInt("playerpos", 0);
    ASSERT_TRUE(s.loadSceneText("Level_2", R"({"objects": [
        {"name": "LevelController", "components": [{"component": "LevelController",
            "playerPatrolPointParent": "/Points"}]},
        {"name": "Points", "children": [{"name": "Only", "position": [3, 2, 4]}]},
        {"name": "Player", "tag": "Player"}]})"));
    s.step(2);
    EXPECT_EQ(LevelController::_instance->placedAt(), 0);
    EXPECT_EQ(s.world().findWithTag("Player")->transform().position(), engine::Vec3(3, 2, 4));
}

TEST(LevelController, CagedGroupsAreFreedOneAfterAnother) {
    Level l(3);
    l.play();
    auto* lc = l.lc;
    ASSERT_EQ(lc->groupsOfMans.size(), 2u);
    auto* first = lc->groupsOfMans[0];
    auto* second = lc->groupsOfMans[1];
    EXPECT_TRUE(first->activeSelf());
    EXPECT_FALSE(second->activeSelf()) << "only the group to free now shows";
    EXPECT_EQ(lc->currentGroupOfManTarget, first);
    EXPECT_EQ(getText(TargetPanel::_instance->txtOtherCount), "2");

    // Freeing a group raises the flag and the panel's count at once; what follows is delayed.
    // About 1 s later the flag drops and the next group is shown, and about 2 s after the call the
    // win is checked.
    lc->openGameAndFreeUpMans();
    EXPECT_TRUE(lc->readyTopenGate);
    EXPECT_EQ(getText(TargetPanel::_instance->txtOtherAchieved), "1");
    l.s.seconds(1.05f);
    EXPECT_FALSE(lc->readyTopenGate);
    EXPECT_EQ(lc->currentGroupOfManTarget, second);
    EXPECT_TRUE(second->activeSelf());
    EXPECT_TRUE(first->activeSelf()) << "the freed group stays shown";
    // This passes the 2 s mark of the first group. With 1 of 2 groups freed, that check must leave
    // play running.
    l.s.seconds(1.05f);
    EXPECT_EQ(l.gc->_gamestate, GameState::Gameplay);

    lc->openGameAndFreeUpMans();
    // For the last group the same 2 s check finds 2 of 2 and wins.
    l.s.seconds(2.1f);
    EXPECT_EQ(l.gc->_gamestate, GameState::GamePreWin);
}
