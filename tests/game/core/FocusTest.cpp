// The game going to the background (focus lost, minimised, another app on a
// phone): play stops behind the pause dialog and the sounds hold; coming back
// leaves it paused until the player resumes.
#include <gtest/gtest.h>

#include <functional>

#include "engine/audio/AudioService.h"
#include "engine/ui/Button.h"
#include "game/core/GameController.h"
#include "game/core/MusicManager.h"
#include "game/dialogs/DialogBehaviour.h"
#include "game/hud/PlayerButtonController.h"
#include "game/levels/LevelSceneUImanager.h"
#include "tests/game/GameTestUtil.h"

using namespace test;

namespace {
bool paused(Scenario& s) {
    return engine::audio(s.world())->paused();
}

// Brings a scenario to running play on level 1. The tutorial setting has to be stored before the
// level is entered, since with 1 the level opens in its tutorial instead. The two steps let the
// state change take effect before a test looks at it.
GameController* inPlay(Scenario& s) {
    s.settings().setInt("tutorial", 0);
    GameController* gc = enterLevel(s, 1);
    if (auto* ui = s.get<LevelSceneUImanager>()) ui->startGameplay();
    s.step(2);
    return gc;
}

// Resumes as a player would, through the button. A failed ASSERT leaves only this helper, so the
// calling test carries on and fails at its own checks.
void clickPausePlay(Scenario& s) {
    auto* pause = s.find("PauseDialog");
    auto* play = pause ? pause->findDescendant("Play") : nullptr;
    ASSERT_NE(play, nullptr);
    play->getComponent<engine::Button>()->click();
}
}  // namespace

TEST(Focus, LostDuringPlayPausesTheGameAndItsSoundsAndStaysPausedOnReturn) {
    Scenario s;
    GameController* gc = inPlay(s);
    ASSERT_NE(gc, nullptr);
    ASSERT_EQ(gc->_gamestate, GameState::Gameplay);
    ASSERT_FALSE(paused(s));

    s.setFocus(false);
    s.step();
    EXPECT_NE(s.find("PauseDialog"), nullptr) << "the pause dialog opens as the back key opens it";
    EXPECT_EQ(gc->_gamestate, GameState::Dialog);
    EXPECT_TRUE(paused(s)) << "the sounds hold";
    // The count catches a dialog that is opened again on each frame spent without focus; one pause
    // dialog must remain.
    s.seconds(2.f);  // minimised for a while: nothing more opens
    EXPECT_EQ(s.world().findObjectsOfType<DialogBehaviour>().size(), 1u);

    s.setFocus(true);
    s.seconds(0.5f);
    EXPECT_FALSE(paused(s)) << "the sounds go on";
    EXPECT_NE(s.find("PauseDialog"), nullptr) << "still paused until the player resumes";
    EXPECT_EQ(gc->_gamestate, GameState::Dialog);

    clickPausePlay(s);
    // The dialog needs a moment to close, and only then is play expected to be running again.
    s.seconds(0.6f);
    EXPECT_EQ(s.find("PauseDialog"), nullptr);
    EXPECT_EQ(gc->_gamestate, GameState::Gameplay);

    // Away and back within one frame still pauses: the change was seen.
    s.setFocus(false);
    // No frame runs between the two calls, so a check of the current focus at the next step would
    // see nothing wrong. The loss has to be remembered for the pause to open, while the sounds
    // follow the present state and are not held.
    s.setFocus(true);
    s.step();
    EXPECT_NE(s.find("PauseDialog"), nullptr);
    EXPECT_FALSE(paused(s));
}

TEST(Focus, OutsidePlayOnlyTheSoundsHold) {
    struct Case {
        const char* what;
        std::function<void(Scenario&)> setUp;
        const char* openDialog;  // what was open before, and must be all that is open after
    };
    const Case cases[] = {
        {"the title screen", [](Scenario& s) { ASSERT_TRUE(s.loadScene("Home")); }, nullptr},
        {"the map", [](Scenario& s) { loadMap(s); }, nullptr},
        {"the gun dialog opened in play",
         [](Scenario& s) {
             // The gun dialog already stops play, so losing focus must not stack a pause dialog on
             // top of it.
             inPlay(s);
             PlayerButtonController::cust_instance->OnGunPanelTap();
         },
         "GunDialog"},
        {"the first level's tutorial",
         [](Scenario& s) {
             s.settings().setInt("tutorial", 1);
             enterLevel(s, 1);
         },
         nullptr},
    };
    for (const auto& c : cases) {
        // Adds the case's name to each failure in the loop, which otherwise would not tell which
        // row broke.
        SCOPED_TRACE(c.what);
        // A new scenario for each row keeps settings and open dialogs from leaking into the next
        // one.
        Scenario s;
        c.setUp(s);
        s.seconds(0.5f);
        // The title screen may have no controller. The fallback value is then never compared,
        // because the check below is guarded the same way.
        GameState before =
            GameController::_instance ? GameController::_instance->_gamestate : GameState::LevelMapScreen;
        // Dialogs are counted before the loss instead of assumed absent, since a row may have one
        // open; the number must not change.
        size_t dialogs = s.world().findObjectsOfType<DialogBehaviour>().size();
        s.setFocus(false);
        s.step();
        EXPECT_TRUE(paused(s));
        EXPECT_EQ(s.find("PauseDialog"), nullptr);
        EXPECT_EQ(s.world().findObjectsOfType<DialogBehaviour>().size(), dialogs);
        if (c.openDialog) {
            EXPECT_NE(s.find(c.openDialog), nullptr);
        }
        if (GameController::_instance) {
            EXPECT_EQ(GameController::_instance->_gamestate, before);
        }
        s.setFocus(true);
        s.step();
        EXPECT_FALSE(paused(s));
    }
}

TEST(Focus, MusicHoldsWhereItIsAndGoesOnAfter) {
    Scenario s;
    ASSERT_TRUE(s.loadScene("Home"));
    s.seconds(1.f);
    auto* music = MusicManager::_instance;
    ASSERT_TRUE(music && music->audiosource);
    ASSERT_TRUE(music->audiosource->isPlaying());
    double t0 = music->audiosource->time();
    s.setFocus(false);
    s.seconds(2.f);
    // The small tolerance allows for the music running on until the loss is noticed.
    EXPECT_NEAR(music->audiosource->time(), t0, 0.05) << "held while away";
    s.setFocus(true);
    s.seconds(1.f);
    // A restart from the beginning would fail here: with t0 near 1 s, a second of play from zero
    // gives about 1.0, well short of 1.9.
    EXPECT_GT(music->audiosource->time(), t0 + 0.9) << "on from the same place";
}
