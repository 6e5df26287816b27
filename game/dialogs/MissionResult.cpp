/*
 * Carries a finished level to the next scene. The win banner pulses for a few seconds and opens
 * the result dialog, which shows the figures, stores the stars and pops them in; the failed dialog
 * reports the loss instead. The result buttons share an order: block further taps, ask
 * ResultAdvert::pass whether the transition should run here, then slide out and load. The
 * controller's currentLevelNumber is a 0-based index, while completeLevel and enterLevel take the
 * level number, one higher.
 */
#include "game/dialogs/MissionResult.h"

#include <algorithm>
#include <cstdio>

#include "engine/World.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/analytics/AnalyticsManager.h"
#include "game/core/Constants.h"
#include "game/core/GameController.h"
#include "game/core/Managers.h"
#include "game/core/Prefs.h"
#include "game/core/Ui.h"
#include "game/dialogs/BulletShop.h"
#include "game/dialogs/DialogManager.h"
#include "game/levels/EnterLevel.h"
#include "game/levels/LevelController.h"
#include "game/weapons/WeaponReloadSystem.h"

std::function<bool(const std::string&, bool)> ResultAdvert::gate;

namespace {
// Registered during static initialisation, so the gate is cleared on a world reset without help
// from the dialogs. A gate kept across a reset could still refer to objects of the earlier world.
const bool kResetHook = [] {
    engine::World::addResetHook([] { ResultAdvert::gate = nullptr; });
    return true;
}();

void appendText(engine::Text* t, const std::string& value) {
    // The value goes after the caption already in the label, so calling this twice on one label
    // would show two values.
    setText(t, getText(t) + value);
}
}  // namespace

bool ResultAdvert::pass(const std::string& purpose, bool blackScreen) {
    return !gate || !gate(purpose, blackScreen);
}

void completeLevel(int levelNumber, int stars) {
    if (levelNumber < 1 || stars < 1) return;
    std::string key = starsKey(levelNumber);
    // The count is capped at 3 and never lowers the record: a stored 2 with a new 3 becomes 3, and
    // a stored 3 with a new 1 stays 3.
    prefs().setInt(key, std::max(prefs().getInt(key), std::min(stars, 3)));
}

// Three stars need every kill to be a head shot, and no kills with no head shots also passes that
// test. Below half gives one star, with the half rounded down: for 10 kills, 4 head shots give one
// star and 5 give two, while for 5 kills, 2 head shots are enough for two.
int missionStars(int kills, int headShots) {
    if (headShots == kills) return 3;
    if (headShots < kills / 2) return 1;
    return 2;
}

void PreWinPanel::start() {
    animCount = 0;
    setText(txtContent, "Mission completed");
    engine::tween::color(gameObject(), engine::Color(0, 0, 0, 1), 0.5f);
    engine::tween::color(gameObject(), engine::Color(0, 0, 0, 0), 1.f);
    if (transform().childCount() > 0) {
        auto& banner = transform().child(0)->gameObject();
        banner.transform().setLocalScale(engine::Vec3(0));
        engine::tween::scale(banner, engine::Vec3(1.1f), 0.3f);
    }
    invokeRepeating(
        "pulse", [this] { pulse(); }, 0.f, 2.f);
}

void PreWinPanel::pulse() {
    animCount += 1;
    // With no banner there is no animation to end, so the check runs directly and the panel still
    // hands over.
    if (transform().childCount() == 0) return handOverCheck();
    auto& banner = transform().child(0)->gameObject();
    engine::tween::scale(banner, engine::Vec3(1.1f), 1.f)
        .then(engine::tween::scale(banner, engine::Vec3(1.f), 1.f))
        .onComplete([this] { handOverCheck(); });
}

void PreWinPanel::handOverCheck() {
    // Pulses start at 0, 2 and 4 seconds, so the count first passes 2 about four seconds in. The
    // flag stops a later call from scheduling the result dialog a second time.
    if (animCount <= 2 || handedOver_) return;
    handedOver_ = true;
    cancelInvoke("pulse");
    if (transform().childCount() > 0) {
        auto& banner = transform().child(0)->gameObject();
        // The pulse tween has to go first, or it would keep scaling the banner against the shrink.
        engine::tween::killAll(banner);
        engine::tween::scale(banner, engine::Vec3(0), 0.2f);
    }
    // The delay equals the banner's 0.2 second shrink, so the result opens once the banner has
    // gone.
    invoke(
        "handOver",
        [this] {
            if (auto* gc = need<GameController>()) gc->_gamestate = GameState::GameComplete;
            if (auto* dm = need<DialogManager>()) dm->dialog_MissionComplete();
            world().destroy(gameObject());
        },
        0.2f);
}

void MissionCompeletDialog::start() {
    gameController = need<GameController>();
    slideIn(-850.f);
    LevelController* lc = need<LevelController>();
    int kills = lc ? lc->AIShootCount : 0, heads = lc ? lc->headShotCount : 0;
    // missionTime is subtracted from the Unix time in seconds. If the device clock was set back
    // during play the difference is negative, and it is shown as zero.
    int d = lc ? std::max(0, int(world().clock().unixNow()) - lc->missionTime) : 0;
    char time[32];
    // Minutes are not carried into hours: 125 seconds gives "02:05" and 3725 gives "62:05".
    std::snprintf(time, sizeof time, "%02d:%02d", d / 60, d % 60);
    appendText(txtmissiotntime, time);
    appendText(txtkills, std::to_string(kills));
    appendText(txtheadshot, std::to_string(heads));
    appendText(txtEarnGold, std::to_string(lc ? lc->earnGoldInLevel : 0));
    starCount = missionStars(kills, heads);
    if (gameController) {
        // What the win earns is written in one step, so a crash keeps all of it or none.
        engine::SettingsTransaction tx(prefs());
        completeLevel(gameController->currentLevelNumber + 1, starCount);
    }
    // The stars must be at zero size before starSequence runs, since it only enlarges the ones
    // that were earned.
    for (auto* s : stars)
        if (s) s->transform().setLocalScale(engine::Vec3(0));
    startSequence(starSequence());
    // The level-up event carries the completed level's 0-based index.
    if (auto* a = need<AnalyticsManager>(); a && gameController) {
        const gunInfo* gun = gameController->currentGun();
        auto* ammo = ammoInHand();
        a->AnalyticsLevelUp(gameController->currentLevelNumber, kills, gun ? gun->GunName : "",
                            ammo ? ammo->clipCount : 0);
    }
}

// Stars appear 0.7, 1.1 and 1.5 seconds after the start, and the sequence ends early once
// starCount is reached. A missing star object is skipped without changing the timing of the
// others.
engine::Sequence MissionCompeletDialog::starSequence() {
    auto pop = [this](size_t i) {
        if (i >= stars.size() || !stars[i]) return;
        engine::tween::scale(*stars[i], engine::Vec3(1.8f), 0.3f)
            .then(engine::tween::scale(*stars[i], engine::Vec3(1.f), 0.2f));
    };
    co_await engine::seconds(0.7f);
    pop(0);
    if (starCount < 2) co_return;
    co_await engine::seconds(0.4f);
    pop(1);
    if (starCount < 3) co_return;
    co_await engine::seconds(0.4f);
    pop(2);
}

void MissionCompeletDialog::back(bool blackScreen) {
    if (!beginClose()) return;
    tap();
    // When an advert takes over, nothing more happens here. The dialog stays marked as closing, so
    // no other button can start a competing transition.
    if (!ResultAdvert::pass("isIntestitialForBackFromLvlComp", blackScreen)) return;
    if (gameController) gameController->_gamestate = GameState::LevelMapScreen;
    slideOut(850.f);
    invoke(
        "toMap",
        [this] {
            world().scenes().loadScene(std::string(Constants::prefs_MAP_SCREEN_NAME));
            destroySelf();
        },
        0.5f);
}

void MissionCompeletDialog::OnBackButtonPressed() {
    back(true);
}

void MissionCompeletDialog::OnClose() {
    back(false);
}

void MissionCompeletDialog::OnRestartButtonPreesed() {
    if (!beginClose()) return;
    tap();
    if (!ResultAdvert::pass("isIntestitialForRestartFromLvlComp", true)) return;
    if (gameController) gameController->_gamestate = GameState::LevelMapScreen;
    startSequence(restartSequence());
}

engine::Sequence MissionCompeletDialog::restartSequence() {
    co_await engine::nextFrame();
    // The level restarts by loading the active scene again, and the current level index is left as
    // it is.
    slideOut(850.f, [this] { world().scenes().loadScene(world().scenes().activeSceneName()); });
}

void MissionCompeletDialog::OnNextButtonPreesed() {
    // Tested before the button is touched, so a late tap can't disable Next while another
    // transition is under way.
    if (closing()) return;
    if (btnNext) btnNext->interactable = false;
    beginClose();
    tap();
    if (!ResultAdvert::pass("isIntestitialForNextFromLvlComp", true)) return;
    startSequence(nextSequence());
}

engine::Sequence MissionCompeletDialog::nextSequence() {
    co_await engine::nextFrame();
    GameController* gc = gameController;
    // The last level is the last record: there the index stays valid and the result stays.
    if (!gc || gc->currentLevelNumber + 1 >= int(gc->levelsData.size())) {
        // Undoes both locks set by OnNextButtonPreesed. Otherwise the dialog would stay open with
        // Back and Restart ignoring taps.
        if (btnNext) btnNext->interactable = true;
        cancelClose();
        if (auto* dm = need<DialogManager>()) dm->dialog_Info("Next level underconstruction!");
        co_return;
    }
    gc->_gamestate = GameState::LevelMapScreen;
    gc->currentLevelNumber += 1;
    // After the increment this is the 1-based number that enterLevel takes: moving from index 0 to
    // 1 enters level 2.
    int next = gc->currentLevelNumber + 1;
    slideOut(850.f, [this, next] { enterLevel(world(), next); });
}

void MissionFailed::start() {
    slideIn(-850.f);
    // The level-failed event is sent for the kill and caged-group missions only.
    GameController* gc = need<GameController>();
    const LevelsData* rec = gc ? gc->currentLevel() : nullptr;
    LevelController* lc = need<LevelController>();
    // The event is skipped if the analytics manager, the level record or the level controller is
    // missing.
    if (auto* a = need<AnalyticsManager>();
        a && rec && lc &&
        (rec->targetType == TargetType::AIShooting || rec->targetType == TargetType::UnlockGroupOfMan)) {
        // The score follows the mission kind: zombies shot for a kill mission, the group count for
        // a rescue.
        int score = rec->targetType == TargetType::AIShooting ? lc->AIShootCount : lc->_groupOfManCount;
        // This event carries the 1-based level number, unlike the level-up event of a win.
        a->AnalyticsLevel_Failed(gc->currentLevelNumber + 1, score, toString(rec->targetType));
    }
}

void MissionFailed::OnRestartButtonPreesed() {
    if (!beginClose()) return;
    tap();
    if (!ResultAdvert::pass("isIntestitialForRestart", true)) return;
    startSequence(leave(true));
}

void MissionFailed::OnBackButtonPreesed() {
    if (!beginClose()) return;
    tap();
    if (!ResultAdvert::pass("isIntestitialForBack", true)) return;
    startSequence(leave(false));
}

// The flag is taken by value, so it is still valid after the wait. A restart reloads the active
// scene and leaves the game state alone, while going back sets the map state before the slide
// begins.
engine::Sequence MissionFailed::leave(bool restart) {
    co_await engine::nextFrame();
    if (restart) {
        slideOut(850.f, [this] { world().scenes().loadScene(world().scenes().activeSceneName()); });
        co_return;
    }
    if (auto* gc = need<GameController>()) gc->_gamestate = GameState::LevelMapScreen;
    slideOut(850.f, [this] { world().scenes().loadScene(std::string(Constants::prefs_MAP_SCREEN_NAME)); });
}
