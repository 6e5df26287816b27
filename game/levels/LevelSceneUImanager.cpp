/*
 * Chooses one of three openings for a level scene: tutorial pages, a briefing panel, or immediate
 * play. The first two return from start() without starting anything, so play then waits until
 * changeNextTutorial, skip or startGameplay gets it going. The routes meet in gotoGameplayState,
 * which waits for the objects it needs, switches the shared game state to Gameplay and records the
 * start time. The pause button moves that same state to Dialog, and a separate component animates
 * the two parts of a tutorial page.
 */
#include "game/levels/LevelSceneUImanager.h"

#include <algorithm>
#include <cctype>

#include "engine/World.h"
#include "engine/scene/SceneManager.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Colorable.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiImage.h"
#include "game/core/Constants.h"
#include "game/core/GameController.h"
#include "game/core/Managers.h"
#include "game/core/Prefs.h"
#include "game/dialogs/DialogManager.h"
#include "game/levels/LevelController.h"
#include "game/levels/TargetPanel.h"

namespace {
// The size test must come first because std::equal reads as many characters from b as a holds. The
// casts matter too: tolower is undefined for negative char values.
bool sameIgnoringCase(const std::string& a, const std::string& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}
}  // namespace

// Ignores an index outside the list and an empty slot, so callers may pass TutoIndex - 1 even when
// TutoIndex is 0.
void LevelSceneUImanager::showPage(int index, bool shown) {
    if (index >= 0 && index < int(tutorialPnel.size()) && tutorialPnel[size_t(index)])
        tutorialPnel[size_t(index)]->setActive(shown);
}

void LevelSceneUImanager::start() {
    if (preplayPanel) preplayPanel->setActive(false);
    if (preplayPanel_withNewZombie) preplayPanel_withNewZombie->setActive(false);
    isTutrialDone = false;
    GameController* gc = need<GameController>();
    const LevelsData* rec = gc ? gc->currentLevel() : nullptr;
    bool wantsPanel = rec && rec->wantToShowPrePlayPanel;

    // Levels load as "Level_1"...; the first level's tutorial matches whatever the case.
    if (sameIgnoringCase(world().scenes().activeSceneName(), "level_1")) {
        if (!tutorialPnel.empty() && prefs().getInt(Keys::tutorial) == 1) {
            // Cleared before the pages appear, so a later start finds 0 and goes on to the
            // briefing or play.
            prefs().setInt(Keys::tutorial, 0);
            if (gc) gc->_gamestate = GameState::Tutorial;
            for (int i = 0; i < int(tutorialPnel.size()); ++i) showPage(i, false);
            TutoIndex += 1;
            showPage(0, true);
            return;
        }
        if (preplayPanel) {
            if (wantsPanel) {
                preplayPanel->setActive(true);
                return;
            }
            preplayPanel->setActive(false);
        }
    } else if (preplayPanel) {
        if (wantsPanel) {
            // The new-zombie panel replaces the usual briefing once, on level number 3; the
            // preference written below makes later visits use the ordinary panel.
            if (preplayPanel_withNewZombie && prefs().getInt(Keys::zombie_1) == 0 && gc &&
                gc->currentLevelNumber == 3) {
                preplayPanel_withNewZombie->setActive(true);
                prefs().setInt(Keys::zombie_1, 1);
            } else {
                preplayPanel->setActive(true);
            }
            return;
        }
        preplayPanel->setActive(false);
    }
    startGameplay();
}

engine::Sequence LevelSceneUImanager::gotoGameplayState() {
    co_await engine::until([] { return LevelController::_instance != nullptr; });
    // Play may start in the scene's first frame: a diamond level's clock waits for its goal panel,
    // which shows the full time first.
    if (LevelController::_instance->targetType() == TargetType::SaveProtection)
        co_await engine::until(
            [] { return TargetPanel::_instance != nullptr && LevelController::_instance; });
    if (GameController* gc = need<GameController>()) {
        gc->isReadyToStartLevel = true;
        gc->_gamestate = GameState::Gameplay;
    }
    LevelController* lc = need<LevelController>();
    if (!lc) co_return;  // gone again within the frame (scene unloaded)
    // Holds the clock reading at which play began, not an elapsed time.
    lc->missionTime = int(world().clock().unixNow());
    if (lc->targetType() == TargetType::SaveProtection)
        TargetPanel::_instance->invoke_SaveProtectionTimer(true);
}

void LevelSceneUImanager::changeNextTutorial() {
    // With four pages, start() leaves TutoIndex at 1; three calls show pages 1, 2 and 3 and bring
    // it to 4, and the fourth call starts play and hides page 3.
    if (TutoIndex > 3) {
        if (need<GameController>()) startGameplay();
        showPage(TutoIndex - 1, false);
    }
    if (TutoIndex > 0) showPage(TutoIndex - 1, false);
    if (TutoIndex < int(tutorialPnel.size())) {
        showPage(TutoIndex, true);
        TutoIndex += 1;
    }
}

void LevelSceneUImanager::skip() {
    startGameplay();
    showPage(TutoIndex - 1, false);
}

void LevelSceneUImanager::OnGamePlayBackButtonPressed() {
    GameController* gc = need<GameController>();
    if (gc) gc->playButtonTapSound();
    if (gc && gc->_gamestate == GameState::Gameplay) {
        // The state changes before the dialog is requested and goes back to Gameplay only when the
        // request fails and no PauseDialog object exists, so it doesn't stay at Dialog with no
        // dialog up.
        gc->_gamestate = GameState::Dialog;
        DialogManager* dm = need<DialogManager>();
        if (!(dm && dm->dialog_GamePause()) && !world().find("PauseDialog"))
            gc->_gamestate = GameState::Gameplay;
    }
}

void TutorialPanel::start() {
    // Both parts start transparent 150 units low, fade in over 0.7 s, rise 170 and settle back 20.
    auto animate = [](engine::Component* c) {
        if (!c) return;
        auto& g = c->gameObject();
        // Only the alpha fades: the icon keeps its tint and the tip its text colour.
        if (auto* col = dynamic_cast<engine::Colorable*>(c)) {
            engine::Color tint = col->color();
            tint.a = 0.f;
            col->setColor(tint);
        }
        // Read before the shift below, since the movement is measured from it. With home.y at 40
        // the part starts at -110, reaches 60 after 0.4 s and is back at 40 at 0.7 s, when the
        // fade also ends.
        engine::Vec3 home = g.transform().localPosition();
        g.transform().setLocalPosition(home - engine::Vec3(0, 150, 0));
        engine::tween::alpha(g, 1.f, 0.7f);
        engine::tween::moveLocalY(g, home.y + 20.f, 0.4f).then(engine::tween::moveLocalY(g, home.y, 0.3f));
    };
    animate(animObj_1);
    animate(animObj_2);
}
