#pragma once
#include <string>

#include "engine/scene/Component.h"
#include "engine/ui/Button.h"

namespace engine {
class Button;
class Transform;
}  // namespace engine

// The title scene's controller: play opens the loading bar for the level map,
// settings opens the settings dialog, and the back key quits.
class HomeScreen : public engine::Component {
  public:
    engine::Button* playButton = nullptr;
    engine::Button* settingsButton = nullptr;

    template <class F>
    static void fields(F& f) {
        f("playButton", &HomeScreen::playButton);
        f("settingsButton", &HomeScreen::settingsButton);
    }
    template <class M>
    static void methods(M& m) {
        m("loadLeve", &HomeScreen::loadLeve);
    }

    void start() override;
    void update() override;

    void loadLeve();
    // Removes a loading bar already shown; with a scene name, shows a new one that loads it.
    static engine::GameObject* dialog_SceneLoadingBar(engine::Transform* parent,
                                                      const std::string& scenename);
    static bool dialogLoaderinstace();
};
