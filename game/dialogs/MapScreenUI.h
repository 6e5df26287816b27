#pragma once
#include <string>

#include "engine/scene/Component.h"
#include "engine/sequence/Sequence.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiEvent.h"
#include "engine/ui/UiImage.h"

namespace engine {
class GameObject;
class ScrollRect;
class Text;
class UiImage;
}  // namespace engine

// The level map screen: scrolls the map to the last played level, shows the
// coin balance and the selected gun, keeps the sound and music switches, and
// carries the buttons to the gun dialog, the coin shop, the our-apps panel,
// privacy, rating, sharing, feedback, settings and back to the title screen.
class MapScreenUI : public engine::Component {
  public:
    static MapScreenUI* _instance;

    engine::GameObject* btnSoundOn = nullptr;
    engine::GameObject* btnSoundOff = nullptr;
    engine::GameObject* btnMusicOn = nullptr;
    engine::GameObject* btnMusicOff = nullptr;
    engine::UiImage* currentGunImage = nullptr;
    engine::Text* txtCoins = nullptr;
    engine::ScrollRect* mapScrollview = nullptr;

    template <class F>
    static void fields(F& f) {
        f("btnSoundOn", &MapScreenUI::btnSoundOn);
        f("btnSoundOff", &MapScreenUI::btnSoundOff);
        f("btnMusicOn", &MapScreenUI::btnMusicOn);
        f("btnMusicOff", &MapScreenUI::btnMusicOff);
        f("currentGunImage", &MapScreenUI::currentGunImage);
        f("txtCoins", &MapScreenUI::txtCoins);
        f("mapScrollview", &MapScreenUI::mapScrollview);
    }
    template <class M>
    static void methods(M& m) {
        m("onSounButtonClicked", &MapScreenUI::onSounButtonClicked);
        m("onMusicButtonClicked", &MapScreenUI::onMusicButtonClicked);
        m("OnCoinButtonClicked", &MapScreenUI::OnCoinButtonClicked);
        m("OnGunButtonClicked", &MapScreenUI::OnGunButtonClicked);
        m("onOurAppButtonClicked", &MapScreenUI::onOurAppButtonClicked);
        m("OnRate", &MapScreenUI::OnRate);
        m("OnShare", &MapScreenUI::OnShare);
        m("OnPrivacy", &MapScreenUI::OnPrivacy);
        m("OnFeedBack", &MapScreenUI::OnFeedBack);
        m("OnBackButtonClicked", &MapScreenUI::OnBackButtonClicked);
        m("OnSettingsButtonClicked", &MapScreenUI::OnSettingsButtonClicked);
    }

    void awake() override;
    void start() override;
    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;

    void onSounButtonClicked();
    void onMusicButtonClicked();
    void OnCoinButtonClicked();
    void OnGunButtonClicked();
    void onOurAppButtonClicked();
    void OnRate();
    void OnShare();
    void OnPrivacy();
    void OnFeedBack();
    void OnBackButtonClicked();
    void OnSettingsButtonClicked();

    void OnLevelSelected(int levelNumber);
    void LoadLevel(int levelNo);
    // Shows the switches as the stored "sound" and "music" say (the settings dialog changes them too).
    void showSwitches();
    void scrollToLastPlayedLevel();

    // What the share sheet gets (the store address follows the text).
    static std::string shareText();
    static constexpr const char* shareTitle = "Brimhollow";
    static constexpr const char* shareSubject = "Brimhollow";
    // The store page the rate button opens.
    static std::string rateUrl();
    static constexpr const char* feedbackSubject = "Feedback For Brimhollow";

  private:
    engine::Sequence startUp();
    void subscribe();
    void unsubscribe();
    engine::UiEvent<int>::Id levelListener_ = 0;
    bool subscribed_ = false;
};
