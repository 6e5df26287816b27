/*
 * Connects the title screen's buttons and handles its back key. A play tap goes through loadLeve
 * to dialog_SceneLoadingBar, which instantiates a prefab and hands it the scene name. The settings
 * dialog and the loading bar are both looked up by object name.
 */
#include "game/core/HomeScreen.h"

#include "engine/World.h"
#include "engine/scene/Resources.h"
#include "engine/ui/Button.h"
#include "game/core/Constants.h"
#include "game/core/GameController.h"
#include "game/dialogs/DialogManager.h"
#include "game/dialogs/SceneLoadingBar.h"
#include "game/dialogs/SettingsDialog.h"

void HomeScreen::start() {
    if (playButton) playButton->onClick.addListener([this] { loadLeve(); });
    if (settingsButton)
        settingsButton->onClick.addListener([this] {
            if (GameController::_instance) GameController::_instance->playButtonTapSound();
            SettingsDialog::open(&transform());
        });
}

void HomeScreen::update() {
    if (!world().input().getKeyDown(engine::Key::Escape)) return;
    // The settings dialog is the only thing the title screen opens; back closes it first.
    if (auto* s = world().find("SettingsDialog")) {
        if (auto* d = s->getComponent<SettingsDialog>()) d->OnClose();
        // Returns even when the object has no SettingsDialog component, so quitting is blocked
        // while an object of that name exists.
        return;
    }
    world().quit();
}

void HomeScreen::loadLeve() {
    if (GameController::_instance) GameController::_instance->playButtonTapSound();
    dialog_SceneLoadingBar(&transform(), std::string(Constants::prefs_MAP_SCREEN_NAME));
}

engine::GameObject* HomeScreen::dialog_SceneLoadingBar(engine::Transform* parent,
                                                       const std::string& scenename) {
    auto& w = engine::world();
    // Runs before the empty-name check, so an empty name still removes the old bar, then returns
    // null.
    if (auto* old = w.find("SceneLoadingBar")) w.destroy(*old);
    if (scenename.empty()) return nullptr;
    auto* g = w.resources().instantiate("MyPrefab/Dialogs/SceneLoadingBar", parent);
    if (!g) return nullptr;
    // The find above relies on this exact name to replace the bar on the next call.
    g->setName("SceneLoadingBar");
    if (auto* bar = g->getComponent<SceneLoadingBar>()) bar->sceneName = scenename;
    return g;
}

bool HomeScreen::dialogLoaderinstace() {
    return DialogManager::_instance != nullptr;
}
