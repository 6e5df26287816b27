#pragma once
#include <functional>
#include <string>
#include <vector>

#include "engine/scene/GameObject.h"
#include "engine/sequence/Sequence.h"
#include "game/dialogs/DialogBehaviour.h"

class GameController;
namespace engine {
class Button;
class Text;
class UiImage;
}  // namespace engine

// The interstitial between a result and the next scene. The ads controller
// installs the gate: given the button's purpose flag and whether a black screen
// goes first, it returns true when an advert shows and it will perform the
// transition itself when the advert closes. With no gate installed (no ads
// controller) every result button performs its transition at once.
struct ResultAdvert {
    static std::function<bool(const std::string& purpose, bool blackScreen)> gate;
    // True when the button's own transition should run now.
    static bool pass(const std::string& purpose, bool blackScreen);
};

// The level-map widget's record of a completed level: the best star count is kept.
void completeLevel(int levelNumber, int stars);
// Stars for a won mission from its kills and head shots.
int missionStars(int kills, int headShots);

// The "Mission completed" banner: pulses, then hands over to the result.
class PreWinPanel : public engine::Component {
  public:
    engine::Text* txtContent = nullptr;
    int animCount = 0;

    template <class F>
    static void fields(F& f) {
        f("txtContent", &PreWinPanel::txtContent);
    }

    void start() override;

  private:
    void pulse();
    void handOverCheck();
    bool handedOver_ = false;
};

// Time, kills, head shots and coins of a won mission; stars; Back, Restart, Next.
class MissionCompeletDialog : public DialogBehaviour {
  public:
    engine::Text* txtmissiotntime = nullptr;
    engine::Text* txtkills = nullptr;
    engine::Text* txtheadshot = nullptr;
    engine::Text* txtEarnGold = nullptr;
    engine::Button* btnNext = nullptr;
    std::vector<engine::GameObject*> stars;
    GameController* gameController = nullptr;
    int starCount = 0;

    template <class F>
    static void fields(F& f) {
        f("txtmissiotntime", &MissionCompeletDialog::txtmissiotntime);
        f("txtkills", &MissionCompeletDialog::txtkills);
        f("txtheadshot", &MissionCompeletDialog::txtheadshot);
        f("txtEarnGold", &MissionCompeletDialog::txtEarnGold);
        f("btnNext", &MissionCompeletDialog::btnNext);
        f("stars", &MissionCompeletDialog::stars);
    }
    template <class M>
    static void methods(M& m) {
        m("OnBackButtonPressed", &MissionCompeletDialog::OnBackButtonPressed);
        m("OnClose", &MissionCompeletDialog::OnClose);
        m("OnRestartButtonPreesed", &MissionCompeletDialog::OnRestartButtonPreesed);
        m("OnNextButtonPreesed", &MissionCompeletDialog::OnNextButtonPreesed);
    }

    void start() override;
    void OnBackButtonPressed();
    void OnClose();
    void OnRestartButtonPreesed();
    void OnNextButtonPreesed();

  private:
    engine::Sequence starSequence();
    engine::Sequence restartSequence();
    engine::Sequence nextSequence();
    void back(bool blackScreen);
};

// The lost mission: Restart or Back to the map.
class MissionFailed : public DialogBehaviour {
  public:
    template <class M>
    static void methods(M& m) {
        m("OnRestartButtonPreesed", &MissionFailed::OnRestartButtonPreesed);
        m("OnBackButtonPreesed", &MissionFailed::OnBackButtonPreesed);
    }

    void start() override;
    void OnRestartButtonPreesed();
    void OnBackButtonPreesed();

  private:
    engine::Sequence leave(bool restart);
};
