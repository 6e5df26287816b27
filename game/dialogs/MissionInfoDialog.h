#pragma once
#include <optional>
#include <string>

#include "engine/scene/GameObject.h"
#include "game/dialogs/DialogBehaviour.h"

struct LevelsData;
namespace engine {
class Text;
class UiImage;
}  // namespace engine

// The mission text of a level; the pre-play panel words group rescues its own way.
// Nothing for a mission kind outside the four (the template's text stays).
std::optional<std::string> missionText(const LevelsData& level, bool prePlayPanel);

// The mission briefing on the map: the level's mission, its number, the target
// and the recommended gun; Continue loads the level behind the loading bar.
class MissionInfoDialog : public DialogBehaviour {
  public:
    engine::Text* txtmissiotnInfo = nullptr;
    engine::Text* txtMissionNumber = nullptr;
    engine::UiImage* recommendedGunImg = nullptr;
    engine::UiImage* targetImg = nullptr;
    engine::Text* txtRecommended = nullptr;
    std::string missionInfo;

    template <class F>
    static void fields(F& f) {
        f("txtmissiotnInfo", &MissionInfoDialog::txtmissiotnInfo);
        f("txtMissionNumber", &MissionInfoDialog::txtMissionNumber);
        f("recommendedGunImg", &MissionInfoDialog::recommendedGunImg);
        f("targetImg", &MissionInfoDialog::targetImg);
        f("txtRecommended", &MissionInfoDialog::txtRecommended);
    }
    template <class M>
    static void methods(M& m) {
        m("OnContinue", &MissionInfoDialog::OnContinue);
        m("OnClose", &MissionInfoDialog::OnClose);
    }

    void start() override;
    void OnContinue();
    void OnClose();
};

// The level's own briefing before play: scales in, pulses, and its OK starts play.
class PrePlayPanel : public engine::Component {
  public:
    engine::GameObject* DialogPanel = nullptr;
    engine::Text* content = nullptr;
    engine::UiImage* iconORImage = nullptr;

    template <class F>
    static void fields(F& f) {
        f("DialogPanel", &PrePlayPanel::DialogPanel);
        f("content", &PrePlayPanel::content);
        f("iconORImage", &PrePlayPanel::iconORImage);
    }
    template <class M>
    static void methods(M& m) {
        m("onOkButtonClicked", &PrePlayPanel::onOkButtonClicked);
    }

    void start() override;
    void onOkButtonClicked();

  private:
    bool done_ = false;
};
