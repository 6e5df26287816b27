/*
 * Shows the goal panel for the level's mission and keeps its numbers current. Setup waits for the
 * level controller, hides the four panels, then shows and fills the one for the target type. After
 * that, the count methods copy totals from the controller, while the protection timer both draws
 * the remaining time and lowers it there.
 */
#include "game/levels/TargetPanel.h"

#include "engine/World.h"
#include "game/core/GameController.h"
#include "game/core/Managers.h"
#include "game/core/Ui.h"
#include "game/levels/LevelController.h"

TargetPanel* TargetPanel::_instance = nullptr;

void TargetPanel::start() {
    _instance = this;
    startSequence(setUp());
}

void TargetPanel::onDestroy() {
    // A newer panel may have registered itself already; its pointer must survive this one's
    // destruction.
    if (_instance == this) _instance = nullptr;
}

engine::Sequence TargetPanel::setUp() {
    co_await engine::until([] { return LevelController::_instance != nullptr; });
    LevelController* lc = LevelController::_instance;
    setShown(AiPanel, false);
    setShown(OtherPanel, false);
    setShown(saveProtectionPanel, false);
    setShown(movingManPanel, false);
    switch (lc->targetType()) {
        case TargetType::AIShooting:
            setShown(AiPanel, true);
            setText(txtAICount, std::to_string(lc->AITargets));
            setText(txtAIAchieved, "0");
            break;
        case TargetType::UnlockGroupOfMan:
            setShown(OtherPanel, true);
            setText(txtOtherCount, std::to_string(lc->groupsOfMans.size()));
            setText(txtOtherAchieved, "0");
            break;
        case TargetType::SaveProtection:
            setShown(saveProtectionPanel, true);
            // Fills in the time at once, before the repeating timer is started; during play this
            // call already takes off one second.
            setSaveProtectionTimer();
            break;
        case TargetType::MovingManShooting:
            setShown(movingManPanel, true);
            setText(txtMovingManCount, std::to_string(lc->_init_movingManCount));
            setText(txtMovingManAchieved, "0");
            break;
    }
}

void TargetPanel::setAchievedAICount() {
    if (auto* lc = need<LevelController>()) setText(txtAIAchieved, std::to_string(lc->AIShootCount));
}

void TargetPanel::setGroupOfManTargetAchievedCount() {
    if (auto* lc = need<LevelController>()) setText(txtOtherAchieved, std::to_string(lc->_groupOfManCount));
}

void TargetPanel::setMovingManTargetAchievedCount() {
    if (auto* lc = need<LevelController>())
        setText(txtMovingManAchieved, std::to_string(lc->_movingManCount));
}

void TargetPanel::invoke_SaveProtectionTimer(bool startTimer) {
    world().log().info("Stare Timer Call");
    // Cancelling first keeps a second start from running two countdowns at double speed. The name
    // must match the one given to invokeRepeating().
    cancelInvoke("setSaveProtectionTimer");
    if (startTimer)
        invokeRepeating(
            "setSaveProtectionTimer", [this] { setSaveProtectionTimer(); }, 0.f, 1.f);
}

void TargetPanel::setSaveProtectionTimer() {
    LevelController* lc = need<LevelController>();
    if (!lc) return;
    int t = lc->saveProtectionTime;
    setText(txtSaveProtectionTimer, t < 0 ? "0" : GameController::timeString(t));
    // Time is drawn before it drops: with 60 left the text shows 60 and 59 is stored. Outside
    // gameplay the clock stands still.
    if (auto* gc = need<GameController>(); gc && gc->_gamestate == GameState::Gameplay)
        lc->saveProtectionTime -= 1;
    // Runs on ticks outside gameplay too, so the win check does not depend on the clock moving.
    lc->checkGameWin();
}
