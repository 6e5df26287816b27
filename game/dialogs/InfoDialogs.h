#pragma once
#include "engine/scene/GameObject.h"
#include "game/dialogs/DialogBehaviour.h"

namespace engine {
class Text;
}

// The pause dialog over a level: Play, Restart, Exit to the map and the sound switch.
class PauseDialog : public DialogBehaviour {
  public:
    engine::GameObject* soundOn = nullptr;
    engine::GameObject* soundOff = nullptr;

    template <class F>
    static void fields(F& f) {
        f("soundOn", &PauseDialog::soundOn);
        f("soundOff", &PauseDialog::soundOff);
    }
    template <class M>
    static void methods(M& m) {
        m("OnPlayButtonClicked", &PauseDialog::OnPlayButtonClicked);
        m("OnReStartButtonClick", &PauseDialog::OnReStartButtonClick);
        m("OnExitButtonClicked", &PauseDialog::OnExitButtonClicked);
        m("OnSoundButtonClicked", &PauseDialog::OnSoundButtonClicked);
    }

    void start() override;
    void OnPlayButtonClicked();
    void OnReStartButtonClick();
    void OnExitButtonClicked();
    void OnSoundButtonClicked();
};

// A one-message box: "inFoDialog" with OK, "inFoActionDialog" with Yes and No.
// Several may be open at once; each goes with its own button.
class InfoDialog : public DialogBehaviour {
  public:
    engine::Text* txtMsg = nullptr;

    template <class F>
    static void fields(F& f) {
        f("txtMsg", &InfoDialog::txtMsg);
    }
    template <class M>
    static void methods(M& m) {
        m("OnOkClicked", &InfoDialog::OnOkClicked);
        m("OnYesClicked", &InfoDialog::OnYesClicked);
        m("OnNoClicked", &InfoDialog::OnNoClicked);
        m("OnBtnYesForShop", &InfoDialog::OnBtnYesForShop);
    }

    void onEnable() override;
    void OnOkClicked();
    void OnYesClicked();
    void OnNoClicked();
    void OnBtnYesForShop();

  private:
    void close(bool withTap);
};
