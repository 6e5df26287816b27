/*
 * Handles the buttons of the pause dialog and of the message boxes. A button that closes its
 * dialog first has to get past beginClose, then slides the dialog out and acts either when the
 * slide ends or after a fixed half second. The pause dialog changes the game state or loads a
 * scene, while the message box can pass control to the dialog manager or the gun dialog.
 */
#include "game/dialogs/InfoDialogs.h"

#include "engine/World.h"
#include "engine/scene/Registry.h"
#include "engine/scene/SceneManager.h"
#include "game/core/Constants.h"
#include "game/core/GameController.h"
#include "game/core/Managers.h"
#include "game/core/Prefs.h"
#include "game/core/Ui.h"
#include "game/dialogs/DialogManager.h"
#include "game/dialogs/GunDialog.h"

void PauseDialog::start() {
    slideIn(-850.f);
    bool on = prefs().getInt(Keys::sound) == 1;
    setShown(soundOn, on);
    setShown(soundOff, !on);
}

void PauseDialog::OnSoundButtonClicked() {
    if (closing()) return;
    if (prefs().getInt(Keys::sound) == 1) {
        setShown(soundOff, true);
        setShown(soundOn, false);
        prefs().setInt(Keys::sound, 0);
    } else {
        tap();  // still silent: the switch is stored on only after the tap
        prefs().setInt(Keys::sound, 1);
        setShown(soundOff, false);
        setShown(soundOn, true);
    }
}

void PauseDialog::OnPlayButtonClicked() {
    if (!beginClose()) return;
    tap();
    if (auto* gc = need<GameController>()) gc->_gamestate = GameState::Gameplay;
    slideOut(850.f, [this] { destroySelf(); });
}

// Loads the active scene again once the slide has ended. Unlike Play, it leaves the game state
// alone.
void PauseDialog::OnReStartButtonClick() {
    if (!beginClose()) return;
    tap();
    slideOut(850.f, [this] { world().scenes().loadScene(world().scenes().activeSceneName()); });
}

void PauseDialog::OnExitButtonClicked() {
    if (!beginClose()) return;
    tap();
    // The state stays Dialog; the map's start resets it.
    slideOut(850.f, [this] { world().scenes().loadScene(std::string(Constants::prefs_MAP_SCREEN_NAME)); });
}

void InfoDialog::onEnable() {
    slideIn(-600.f);
}

void InfoDialog::close(bool withTap) {
    if (withTap) tap();
    slideOut(600.f);
    destroySelf(0.5f);
}

void InfoDialog::OnOkClicked() {
    if (!beginClose()) return;
    close(true);
}

// Closes without the tap sound and does not open the shop itself; OnYesClicked is the handler that
// does.
void InfoDialog::OnBtnYesForShop() {
    if (!beginClose()) return;
    close(false);
}

void InfoDialog::OnYesClicked() {
    if (!beginClose()) return;
    tap();
    slideOut(600.f);
    // The manager outlives this dialog; it takes over half a second after the tap.
    invoke(
        "shop",
        [this] {
            if (auto* dm = need<DialogManager>()) dm->openShopFromInfo();
            destroySelf();
        },
        0.5f);
}

void InfoDialog::OnNoClicked() {
    if (!beginClose()) return;
    tap();
    slideOut(600.f);
    // Declining also ends the gun preview: an open gun dialog moves its frame and the map picture
    // back to the stored gun and stops the pulse.
    if (auto* gun = world().find("GunDialog"))
        if (auto* g = gun->getComponent<GunDialog>()) g->OnDialogDissable();
    destroySelf(0.5f);
}
