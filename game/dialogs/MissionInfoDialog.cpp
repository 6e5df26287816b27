/*
 * Words a level's mission and presents it in two places: a briefing whose Continue loads the level
 * scene, and a panel whose OK starts play. Both take the level from the controller's current
 * record, so it must be chosen before either of them starts. Each close path has a guard against a
 * second tap, since the object lives on while its closing animation runs.
 */
#include "game/dialogs/MissionInfoDialog.h"

#include "engine/World.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiImage.h"
#include "game/core/GameController.h"
#include "game/core/Managers.h"
#include "game/core/Ui.h"
#include "game/dialogs/DialogManager.h"
#include "game/levels/LevelSceneUImanager.h"

std::optional<std::string> missionText(const LevelsData& r, bool prePlay) {
    // There is no default case, so a new TargetType needs its own case here or it falls through to
    // the empty result at the end.
    switch (r.targetType) {
        case TargetType::AIShooting:
            return "Shoot at least <b>" + std::to_string(r.AITargets) +
                   "</b> Zombies to complete the mission.\nTake a headshot to kill zombies on one single "
                   "shot";
        case TargetType::UnlockGroupOfMan:
            if (prePlay)
                return "The role of your at this level is any situation,\nyou have to save <b>" +
                       std::to_string(r.groupOfMan) +
                       "</b> group of men who bound in a fence and make sure shoot all the zombies for our "
                       "protection otherwise, zombies will kill you.";
            return "The role of your at this level is any situation, you have to Find and Escap the <b>" +
                   std::to_string(r.groupOfMan) +
                   "</b> group of men who bound in a fence and make sure shoot all the zombies for our "
                   "protection "
                   "otherwise, zombies will kill you.";
        case TargetType::SaveProtection:
            return std::string(
                "In this level, your role is to protect the diamond stone. Fight with them for a given time "
                "duration. The bar above it indicates the life of the diamond. To pass the level, do not let "
                "it "
                "reach zero.");
        case TargetType::MovingManShooting:
            return "Shoot at least <b>" + std::to_string(r.movingMans) +
                   "</b> Men moving around ground to complete the mission.\nProtect your self from "
                   "zombie.\nZoom "
                   "your gun to fine man easily";
    }
    return std::nullopt;
}

void MissionInfoDialog::start() {
    slideIn(-850.f);
    GameController* gc = need<GameController>();
    const LevelsData* r = gc ? gc->currentLevel() : nullptr;
    // Without a record the dialog still slides in and can be closed, but its texts and pictures
    // stay as the template has them.
    if (!r) return;
    if (auto text = missionText(*r, false)) {
        missionInfo = *text;
        setText(txtmissiotnInfo, missionInfo);
    }
    showSprite(recommendedGunImg, r->RecommendedGunImg);
    setText(txtRecommended, r->RecommendedGunName);
    showSprite(targetImg, r->targetImg);
    setText(txtMissionNumber, std::to_string(r->levelNumber));
}

void MissionInfoDialog::OnContinue() {
    // A false result means the dialog is already closing, so a second tap can't queue another
    // load.
    if (!beginClose()) return;
    tap();
    GameController* gc = need<GameController>();
    // The controller's index starts at 0 and scene names at 1, so index 0 gives "Level_1". The
    // name is built now and captured by value, so a later change of the index can't alter which
    // scene loads.
    std::string scene = "Level_" + std::to_string((gc ? gc->currentLevelNumber : 0) + 1);
    slideOut(1050.f, [this, scene] {
        DialogManager* dm = need<DialogManager>();
        engine::GameObject* bar = dm ? dm->dialog_SceneLoadingBar(dm->mapScreen(), scene) : nullptr;
        // Without a loading bar the level still loads, only without its progress.
        if (!bar) world().scenes().loadScene(scene);
    });
    // The slide's callback uses this object and starts the load, so this delay has to outlast the
    // slide.
    destroySelf(0.7f);
}

void MissionInfoDialog::OnClose() {
    if (!beginClose()) return;
    tap();
    slideOut(650.f);
    destroySelf(0.4f);
}

void PrePlayPanel::start() {
    if (GameController* gc = need<GameController>())
        if (const LevelsData* r = gc->currentLevel()) {
            if (auto text = missionText(*r, true)) setText(content, *text);
            showSprite(iconORImage, r->targetImg);
        }
    // The text and icon are already set at this point. A missing panel only costs the animation.
    if (!DialogPanel) return;
    DialogPanel->transform().setLocalScale(engine::Vec3(0));
    // The panel grows past full size in 0.7 seconds and settles in 0.5. The pulse is registered
    // only when that ends, so the two never write the scale together.
    engine::tween::scale(*DialogPanel, engine::Vec3(1.1f), 0.7f)
        .then(engine::tween::scale(*DialogPanel, engine::Vec3(1.f), 0.5f))
        .onComplete([this] {
            invokeRepeating(
                "pulse",
                [this] {
                    if (!DialogPanel) return;
                    // Up and down take 0.5 seconds each, which fills the one second repeat
                    // interval, so one pulse ends as the next begins.
                    engine::tween::scale(*DialogPanel, engine::Vec3(1.04f), 0.5f)
                        .then(engine::tween::scale(*DialogPanel, engine::Vec3(1.f), 0.5f));
                },
                0.f, 1.f);
        });
}

void PrePlayPanel::onOkButtonClicked() {
    // The panel stays for the 0.3 second shrink, and a second tap in that time would start play
    // twice.
    if (done_) return;
    done_ = true;
    if (auto* gc = need<GameController>()) gc->playButtonTapSound();
    // The level UI runs the start of play, so it finishes after this panel is gone.
    if (auto* ui = world().findObjectOfType<LevelSceneUImanager>()) ui->startGameplay();
    // The repeat has to stop before the shrink starts, or its next run would scale the panel up
    // again.
    cancelInvoke("pulse");
    // With no panel to shrink there is no animation whose end could remove the object, so it goes
    // at once.
    if (!DialogPanel) {
        world().destroy(gameObject());
        return;
    }
    // Drops an entry or pulse tween still running, which would otherwise fight the shrink over the
    // same scale.
    engine::tween::killAll(*DialogPanel);
    engine::tween::scale(*DialogPanel, engine::Vec3(0), 0.3f).onComplete([this] {
        world().destroy(gameObject());
    });
}
