/*
 * Covers the level map: its switches, scrolling, star records, level picks, music fade and
 * sharing, and then the whole road from Home through two levels. Star counts live in the settings,
 * and both the locks and the icons follow from them. A test therefore writes its records before
 * the map is loaded, or goes through completeLevel, which also refreshes a map that is showing.
 * Level numbers count from 1 on the map but from 0 in the game controller, and several checks turn
 * on that difference.
 */
#include <gtest/gtest.h>

#include "engine/render/Platform.h"

#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "game/core/Constants.h"
#include "game/core/GameController.h"
#include "game/core/MusicManager.h"
#include "game/dialogs/LevelMapWidget.h"
#include "game/dialogs/MapScreenUI.h"
#include "game/hud/GameUIManager.h"
#include "tests/game/GameTestUtil.h"
#include "tests/game/screens/ScreensUtil.h"

using namespace test;

namespace {
// Writes two stars straight into the records of levels 1 to last, which opens level last + 1. It
// does not touch the icons, so it belongs before openMap.
void winUpTo(Scenario& s, int last) {
    for (int n = 1; n <= last; ++n) s.settings().setInt(starsKey(n), 2);
}
// Gives the map three frames to settle before handing out its instance. The pointer is good only
// while that scene is loaded.
MapScreenUI* openMap(Scenario& s) {
    loadMap(s);
    s.step(3);
    return MapScreenUI::_instance;
}
}  // namespace

TEST(MapScreen, FirstRunTurnsBothSwitchesOnAndShowsTheBalance) {
    Scenario s;
    auto* map = openMap(s);
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(s.settings().getInt(Keys::sound), 1);
    EXPECT_EQ(s.settings().getInt(Keys::music), 1);
    EXPECT_TRUE(map->btnSoundOn->activeSelf());
    EXPECT_FALSE(map->btnSoundOff->activeSelf());
    EXPECT_TRUE(map->btnMusicOn->activeSelf());
    EXPECT_EQ(map->txtCoins->text, "10") << "the first-launch gift";
    // The label is read without a step, so adding coins must refresh it at once: 10 + 5 = 15.
    GameController::addCoin(5);
    EXPECT_EQ(map->txtCoins->text, "15");
    // Sound off and on again: the looks swap and the setting follows.
    map->onSounButtonClicked();
    EXPECT_EQ(s.settings().getInt(Keys::sound), 0);
    EXPECT_TRUE(map->btnSoundOff->activeSelf());
    map->onSounButtonClicked();
    EXPECT_EQ(s.settings().getInt(Keys::sound), 1);
    EXPECT_TRUE(map->btnSoundOn->activeSelf());
}

TEST(MapScreen, ScrollsToTheLastPlayedLevelAndCaptionsComeFromTheRecords) {
    Scenario s;
    // Level 9 is both the last one played and the first one not yet won, so it is open and carries
    // the marker.
    s.settings().setInt(Keys::lastplayedlevel, 9);
    winUpTo(s, 8);
    auto* map = openMap(s);
    auto* w = LevelMapWidget::_instance;
    ASSERT_NE(w, nullptr);
    ASSERT_EQ(w->levelCount(), 15);
    auto p = w->levelObject(9)->transform().localPosition();
    auto v = map->mapScrollview->viewport->transform().localPosition();
    auto c = map->mapScrollview->content->transform().localPosition();
    // The content moves by the level's own offset the other way. With the viewport at 0 and the
    // level at 700, the content would stand at -700.
    EXPECT_NEAR(c.x, -(v.x + p.x), 1.f);
    EXPECT_TRUE(w->level(9)->currentMarker->activeSelf());
    EXPECT_FALSE(w->level(1)->currentMarker->activeSelf());
    // Level 3 on the map is entry 2 of the data, which counts from 0.
    EXPECT_EQ(w->level(3)->caption->text, GameController::_instance->levelsData[2].levelShortInfo);
}

TEST(MapScreen, StarsKeepTheBestAndUnlockTheNextLevel) {
    Scenario s;
    openMap(s);
    auto* w = LevelMapWidget::_instance;
    ASSERT_NE(w, nullptr);
    EXPECT_FALSE(LevelMapWidget::isLocked(1));
    EXPECT_TRUE(LevelMapWidget::isLocked(2));
    EXPECT_TRUE(w->level(2)->lockIcon->activeSelf());
    LevelMapWidget::completeLevel(1, 3);
    // A poorer second result must not overwrite the 3 stars already stored.
    LevelMapWidget::completeLevel(1, 1);
    EXPECT_EQ(s.settings().getInt("Level.001.StarsCount"), 3) << "the best is kept";
    EXPECT_FALSE(LevelMapWidget::isLocked(2));
    EXPECT_FALSE(w->level(2)->lockIcon->activeSelf());
    EXPECT_TRUE(LevelMapWidget::isLocked(3));
    // Nine stars are cut down to three before they are stored.
    LevelMapWidget::completeLevel(2, 9);
    EXPECT_EQ(LevelMapWidget::stars(2), 3) << "at most three";
    // Index 2 is the third star, lit because level 1 kept its best of three.
    EXPECT_EQ(w->level(1)->stars[2]->sprite, w->starSprite);
}

TEST(MapScreen, APickOpensTheBriefingUnlessADialogIsUp) {
    Scenario s;
    // Six wins open level 7 and leave 8 locked, which gives one pick of each kind.
    winUpTo(s, 6);
    auto* map = openMap(s);
    auto* w = LevelMapWidget::_instance;
    auto* gc = GameController::_instance;
    std::vector<int> reached;
    w->levelReached.addListener([&](int n) { reached.push_back(n); });
    w->pick(8);  // locked
    EXPECT_TRUE(reached.empty());
    EXPECT_EQ(s.find("MissionInfoDialog"), nullptr);
    ASSERT_TRUE(click(s, "Level7"));
    s.step();
    EXPECT_EQ(reached, std::vector<int>{7}) << "1-based";
    // The listener hears 7 while the controller stores 6, its index for the same level.
    EXPECT_EQ(gc->currentLevelNumber, 6);
    ASSERT_NE(s.find("MissionInfoDialog"), nullptr);
    // While the briefing is open another pick does nothing.
    map->OnLevelSelected(2);
    EXPECT_EQ(gc->currentLevelNumber, 6);
    // Nor while the game is in a dialog.
    s.world().destroy(*s.find("MissionInfoDialog"));
    // The briefing must be really gone before the next pick, so that only the game state is left
    // to refuse it.
    s.step();
    gc->_gamestate = GameState::Dialog;
    map->OnLevelSelected(2);
    EXPECT_EQ(gc->currentLevelNumber, 6);
    EXPECT_EQ(s.find("MissionInfoDialog"), nullptr);
}

TEST(MapScreen, MusicSwitchFadesOutAndInAndIgnoresTapsMidFade) {
    Scenario s;
    auto* map = openMap(s);
    auto* music = MusicManager::_instance;
    ASSERT_NE(music, nullptr);
    // Lets the opening fade finish first, because a tap during a fade is ignored.
    s.seconds(0.2f);
    ASSERT_TRUE(music->playing());
    map->onMusicButtonClicked();
    EXPECT_EQ(s.settings().getInt(Keys::music), 0);
    s.step();
    EXPECT_TRUE(music->fading());
    map->onMusicButtonClicked();  // mid-fade: ignored
    // Had the second tap counted, the setting would be back at 1.
    EXPECT_EQ(s.settings().getInt(Keys::music), 0);
    s.seconds(0.2f);
    EXPECT_FALSE(music->fading());
    EXPECT_FLOAT_EQ(music->volume(), 0.f);
    EXPECT_FALSE(music->playing()) << "paused, not stopped";
    EXPECT_TRUE(map->btnMusicOff->activeSelf());
    map->onMusicButtonClicked();
    s.seconds(0.2f);
    EXPECT_EQ(s.settings().getInt(Keys::music), 1);
    EXPECT_FLOAT_EQ(music->volume(), 0.6f);
    EXPECT_TRUE(map->btnMusicOn->activeSelf());
}

TEST(MapScreen, ShareRateFeedbackAndBackToHome) {
    Scenario s;
    auto* map = openMap(s);
    EXPECT_EQ(
        MapScreenUI::shareText(),
        "Brimhollow\n If you ever wanted to play shooting games then start to play these fun action shooting "
        "game.\nGet it now " +
            std::string(Constants::url_ThisApp));
    // The cast is unchecked and relies on the test world running on NullPlatform, which keeps the
    // shared texts and opened addresses in lists.
    auto* platform = static_cast<engine::NullPlatform*>(engine::platform(s.world()));
    map->OnShare();
    ASSERT_EQ(platform->sharedTexts().size(), 1u);
    EXPECT_EQ(platform->sharedTexts()[0].text, MapScreenUI::shareText());
    EXPECT_EQ(platform->sharedTexts()[0].title, "Brimhollow");
    EXPECT_EQ(platform->sharedTexts()[0].subject, "Brimhollow");
    // The order of these two calls fixes the indices below: the store page is entry 0 and the mail
    // entry 1.
    map->OnRate();
    map->OnFeedBack();
    EXPECT_TRUE(s.logged("feedback method"));
    ASSERT_EQ(platform->openedUrls().size(), 2u);
    EXPECT_EQ(platform->openedUrls()[0], std::string(Constants::url_ThisApp)) << "the game's store page";
    EXPECT_EQ(platform->openedUrls()[1],
              "mailto:feedback@valtrik.example?subject=Feedback%20For%20Brimhollow&body=%20");
    map->OnBackButtonClicked();
    s.step(2);
    EXPECT_EQ(scene(s), "Home");
}

// Home → map → briefing → loading bar → level → (won) → map, twice, with the
// HUD's holder found in each level.
TEST(Road, FromHomeThroughTwoLevelsWithStarsAndLocksUpdating) {
    Scenario s;
    s.settings().setInt("tutorial", 0);
    ASSERT_TRUE(s.loadScene("Home"));
    s.step();
    ASSERT_TRUE(click(s, "HomeCanvas/HomeScreen/Play"));
    ASSERT_TRUE(s.stepUntil([&] { return scene(s) == "LevelMap"; }, 5.f));
    // Each round starts on the map and ends by loading it again. Round 2 depends on the stars
    // given in round 1, without which level 2 would still be locked.
    for (int n = 1; n <= 2; ++n) {
        s.step(3);
        ASSERT_FALSE(LevelMapWidget::isLocked(n)) << n;
        ASSERT_TRUE(click(s, "Level" + std::to_string(n)));
        s.step();
        ASSERT_NE(s.find("MissionInfoDialog"), nullptr);
        auto* cont = s.find("MissionInfoDialog")->findDescendant("Continue");
        ASSERT_NE(cont, nullptr);
        // Clicked through the button found under the dialog, so another object named Continue
        // cannot be hit by mistake.
        cont->getComponent<engine::Button>()->click();
        ASSERT_TRUE(s.stepUntil([&] { return s.find("SceneLoadingBar") != nullptr; }, 2.f));
        // The limit must cover the bar's still first second as well as the load itself.
        ASSERT_TRUE(s.stepUntil([&] { return scene(s) == "Level_" + std::to_string(n); }, 6.f));
        s.step(2);
        EXPECT_NE(Valtrik::UI::GameUIManager::Instance(), nullptr) << "level " << n;
        EXPECT_EQ(Valtrik::UI::GameUIManager::Instance(), Valtrik::UI::GameUIManager::_cust_instance);
        // The win is recorded directly instead of being played out. It happens inside the level,
        // so the map picks up the new stars when it is loaded next.
        LevelMapWidget::completeLevel(n, 2);
        ASSERT_TRUE(s.loadScene("LevelMap"));
    }
    s.step(3);
    EXPECT_EQ(LevelMapWidget::stars(2), 2);
    EXPECT_FALSE(LevelMapWidget::isLocked(3));
    // Wins on levels 1 and 2 open level 3 only. Level 4 waits for a star on level 3.
    EXPECT_TRUE(LevelMapWidget::isLocked(4));
    EXPECT_TRUE(LevelMapWidget::_instance->level(4)->lockIcon->activeSelf());
}
