#pragma once
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/sequence/Sequence.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiImage.h"

// The diamond of a protection level: turns away from the player and shows its lives.
class SaveProtection : public engine::Component {
  public:
    engine::Transform* lookTarget = nullptr;
    engine::GameObject* diamondObject = nullptr;
    engine::Text* txtprotectionLive = nullptr;
    engine::UiImage* progressBar = nullptr;
    int initHealth = 0;

    template <class F>
    static void fields(F& f) {
        f("diamondObject", &SaveProtection::diamondObject);
        f("txtprotectionLive", &SaveProtection::txtprotectionLive);
        f("progressBar", &SaveProtection::progressBar);
    }

    void start() override;
    void update() override;
    void setDiamondHealth();
    // The lives number alone (the level controller shows it before the bar is set up).
    void showLives(int lives);

  private:
    engine::Sequence setUp();
};
