#pragma once
#include <vector>

#include "engine/core/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"

namespace engine {
class RectTransform;
}

// The on-screen controls' layout, as authored or mirrored left to right for a
// left-handed player (stored "leftHanded"). Sits on the HUD's root and moves the
// listed controls (all its direct children when none are listed); the top bar
// stays where it is. The settings dialog re-applies it while the level runs.
class ControlsLayout : public engine::Component {
  public:
    std::vector<engine::GameObject*> controls;

    template <class F>
    static void fields(F& f) {
        f("controls", &ControlsLayout::controls);
    }

    void awake() override;
    void start() override;
    void apply();
    bool mirrored() const { return mirrored_; }
    // Every layout in the world follows the stored setting.
    static void applyAll();

  private:
    struct Placement {
        engine::RectTransform* rect;
        engine::Vec2 anchorMin, anchorMax, pivot;
        engine::Vec3 position;
    };
    std::vector<Placement> authored_;
    bool mirrored_ = false;
};
