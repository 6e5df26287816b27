/*
 * Creates the settings dialog on demand and connects its slider and switches to the stored
 * preferences. Those preferences are the only state: a toggle reads the current value, stores the
 * opposite and calls show(), which redraws the controls from what is stored. The switches do
 * nothing once closing() is true.
 */
#include "game/dialogs/SettingsDialog.h"

#include <algorithm>
#include <cmath>

#include "engine/World.h"
#include "engine/scene/Resources.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/core/Constants.h"
#include "game/core/MusicManager.h"
#include "game/core/PlayerSettings.h"
#include "game/core/Prefs.h"
#include "game/core/Ui.h"
#include "game/dialogs/DialogManager.h"
#include "game/dialogs/MapScreenUI.h"
#include "game/hud/ControlsLayout.h"

engine::GameObject* SettingsDialog::open(engine::Transform* parent) {
    auto& w = engine::world();
    // The lookup is by object name, so it relies on the setName() below; without that rename a
    // second call would not find the open dialog.
    if (auto* g = w.find("SettingsDialog")) return g;
    auto* g = w.resources().instantiate("MyPrefab/Dialogs/SettingsDialog", parent);
    if (!g) return nullptr;
    g->setName("SettingsDialog");
    g->transform().setLocalScale(engine::Vec3(1));
    g->transform().setLocalPosition(engine::Vec3(0));
    return g;
}

void SettingsDialog::onEnable() {
    slideIn(-700.f);
}

void SettingsDialog::start() {
    if (sensitivitySlider) {
        sensitivitySlider->minValue = float(Keys::lookSensitivityMin);
        sensitivitySlider->maxValue = float(Keys::lookSensitivityMax);
        // Set without notifying, and before the listener is added, so opening the dialog does not
        // write the preference back. The slider works in percent: a scale of 0.8 becomes 80.
        sensitivitySlider->setValueWithoutNotify(std::round(lookSensitivityScale() * 100.f));
        sensitivitySlider->onValueChanged.addListener([this](float v) { OnSensitivityChanged(v); });
    }
    show();
}

void SettingsDialog::show() {
    bool sound = prefs().getInt(Keys::sound, 1) == 1, music = prefs().getInt(Keys::music, 1) == 1;
    bool left = isLeftHanded();
    setShown(soundOn, sound);
    setShown(soundOff, !sound);
    setShown(musicOn, music);
    setShown(musicOff, !music);
    setShown(leftHandedOn, left);
    setShown(leftHandedOff, !left);
    setText(txtSensitivity, std::to_string(int(std::lround(lookSensitivityScale() * 100.f))) + " %");
    if (auto* map = MapScreenUI::_instance) map->showSwitches();
}

void SettingsDialog::OnClose() {
    // When beginClose() refuses, a repeated tap neither slides the dialog again nor schedules a
    // second removal.
    if (!beginClose()) return;
    tap();
    slideOut(700.f);
    destroySelf(0.5f);
}

void SettingsDialog::OnSoundToggle() {
    if (closing()) return;
    if (prefs().getInt(Keys::sound, 1) == 1) {
        prefs().setInt(Keys::sound, 0);
    } else {
        // The switch is stored before the tap, so the tap comes with sound already on; switching
        // sound off makes no tap.
        prefs().setInt(Keys::sound, 1);
        tap();
    }
    show();
}

void SettingsDialog::OnMusicToggle() {
    if (closing()) return;
    auto* music = MusicManager::_instance;
    // A toggle during a fade is dropped before anything is stored, so the preference does not
    // change without playBGMusic() being called.
    if (music && music->fading()) return;
    // A missing preference counts as 1, so the first toggle turns music off.
    bool on = prefs().getInt(Keys::music, 1) != 1;
    tap();
    prefs().setInt(Keys::music, on ? 1 : 0);
    if (music) music->playBGMusic(on);
    show();
}

void SettingsDialog::OnLeftHandedToggle() {
    if (closing()) return;
    tap();
    prefs().setInt(Keys::leftHanded, isLeftHanded() ? 0 : 1);
    ControlsLayout::applyAll();
    show();
}

void SettingsDialog::OnSensitivityChanged(float percent) {
    // Rounds first, then clamps, so the stored value is a whole percent within the limits: 79.6 is
    // stored as 80.
    int pct = std::clamp(int(std::lround(percent)), Keys::lookSensitivityMin, Keys::lookSensitivityMax);
    prefs().setInt(Keys::lookSensitivity, pct);
    setText(txtSensitivity, std::to_string(pct) + " %");
}

void SettingsOpener::OnSettingsButtonClicked() {
    DialogBehaviour::tap();
    auto* dm = DialogManager::_instance;
    engine::Transform* parent = dm ? dm->screenUI() : nullptr;
    // Without a screen UI the dialog becomes a sibling of this object.
    if (!parent && transform().parent()) parent = transform().parent();
    SettingsDialog::open(parent);
}
