#pragma once
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/dialogs/DialogBehaviour.h"

namespace engine {
class GameObject;
class Slider;
class Text;
class Transform;
}  // namespace engine

// The player's settings, from the title screen, the map and the pause dialog:
// look sensitivity, the sound and music switches (as the map's) and a
// left-handed layout that mirrors the on-screen controls at once. Everything
// is stored as it changes.
class SettingsDialog : public DialogBehaviour {
  public:
    engine::Slider* sensitivitySlider = nullptr;  // percent
    engine::Text* txtSensitivity = nullptr;
    engine::GameObject* soundOn = nullptr;
    engine::GameObject* soundOff = nullptr;
    engine::GameObject* musicOn = nullptr;
    engine::GameObject* musicOff = nullptr;
    engine::GameObject* leftHandedOn = nullptr;
    engine::GameObject* leftHandedOff = nullptr;

    template <class F>
    static void fields(F& f) {
        f("sensitivitySlider", &SettingsDialog::sensitivitySlider);
        f("txtSensitivity", &SettingsDialog::txtSensitivity);
        f("soundOn", &SettingsDialog::soundOn);
        f("soundOff", &SettingsDialog::soundOff);
        f("musicOn", &SettingsDialog::musicOn);
        f("musicOff", &SettingsDialog::musicOff);
        f("leftHandedOn", &SettingsDialog::leftHandedOn);
        f("leftHandedOff", &SettingsDialog::leftHandedOff);
    }
    template <class M>
    static void methods(M& m) {
        m("OnClose", &SettingsDialog::OnClose);
        m("OnSoundToggle", &SettingsDialog::OnSoundToggle);
        m("OnMusicToggle", &SettingsDialog::OnMusicToggle);
        m("OnLeftHandedToggle", &SettingsDialog::OnLeftHandedToggle);
        m("OnSensitivityChanged", &SettingsDialog::OnSensitivityChanged);
    }

    // Opens the dialog under parent (the screen's UI); an open one is kept.
    static engine::GameObject* open(engine::Transform* parent);

    void start() override;
    void onEnable() override;
    void OnClose();
    void OnSoundToggle();
    void OnMusicToggle();
    void OnLeftHandedToggle();
    void OnSensitivityChanged(float percent);

  private:
    void show();
};

// The settings gear inside another dialog (the pause dialog): opens the settings
// dialog over the screen's UI.
class SettingsOpener : public engine::Component {
  public:
    template <class F>
    static void fields(F&) {}
    template <class M>
    static void methods(M& m) {
        m("OnSettingsButtonClicked", &SettingsOpener::OnSettingsButtonClicked);
    }
    void OnSettingsButtonClicked();
};
