#pragma once
#include <memory>
#include <string>

#include "engine/scene/Component.h"
#include "engine/scene/SceneManager.h"
#include "engine/sequence/Sequence.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiImage.h"

namespace engine {
class Text;
class UiImage;
class GameObject;
}  // namespace engine

// The loading bar: stands still for a second, then creeps forward each frame
// until the real load progress takes over; the circle spins all the while.
class SceneLoadingBar : public engine::Component {
  public:
    std::shared_ptr<engine::AsyncOperation> async;
    engine::UiImage* fillProgress = nullptr;
    engine::Text* percentage = nullptr;
    engine::GameObject* loadingCircle = nullptr;
    float circleSpeed = 200.f;
    std::string sceneName;

    template <class F>
    static void fields(F& f) {
        f("fillProgress", &SceneLoadingBar::fillProgress);
        f("percentage", &SceneLoadingBar::percentage);
        f("loadingCircle", &SceneLoadingBar::loadingCircle);
        f("circleSpeed", &SceneLoadingBar::circleSpeed);
        f("sceneName", &SceneLoadingBar::sceneName);
    }

    void start() override;
    void update() override;

  private:
    engine::Sequence load();
    engine::Sequence filler();
};
