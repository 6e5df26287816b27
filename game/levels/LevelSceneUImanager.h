#pragma once
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/sequence/Sequence.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiImage.h"

// Decides how a level begins (tutorial, briefing panel or straight into play)
// and owns the start of play and the in-level pause button.
class LevelSceneUImanager : public engine::Component {
  public:
    engine::GameObject* preplayPanel = nullptr;
    engine::GameObject* preplayPanel_withNewZombie = nullptr;
    bool isTutrialDone = false;
    int TutoIndex = 0;
    std::vector<engine::GameObject*> tutorialPnel;

    template <class F>
    static void fields(F& f) {
        f("preplayPanel", &LevelSceneUImanager::preplayPanel);
        f("preplayPanel_withNewZombie", &LevelSceneUImanager::preplayPanel_withNewZombie);
        f("tutorialPnel", &LevelSceneUImanager::tutorialPnel);
    }
    template <class M>
    static void methods(M& m) {
        m("OnGamePlayBackButtonPressed", &LevelSceneUImanager::OnGamePlayBackButtonPressed);
        m("changeNextTutorial", &LevelSceneUImanager::changeNextTutorial);
        m("skip", &LevelSceneUImanager::skip);
        m("startGameplay", &LevelSceneUImanager::startGameplay);
    }

    void start() override;
    engine::Sequence gotoGameplayState();
    void startGameplay() { startSequence(gotoGameplayState()); }
    void OnGamePlayBackButtonPressed();
    void changeNextTutorial();
    void skip();

  private:
    void showPage(int index, bool shown);
};

// The entrance of a tutorial page: image and text fade in while rising into place.
class TutorialPanel : public engine::Component {
  public:
    engine::UiImage* animObj_1 = nullptr;
    engine::Text* animObj_2 = nullptr;

    template <class F>
    static void fields(F& f) {
        f("animObj_1", &TutorialPanel::animObj_1);
        f("animObj_2", &TutorialPanel::animObj_2);
    }
    void start() override;
};
