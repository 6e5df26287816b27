#pragma once
#include <vector>

#include "engine/core/Math.h"
#include "engine/scene/Component.h"

namespace engine {
class RectTransform;
}

// The on-screen controls' layout, as authored or mirrored left to right for a
// left-handed player (stored "leftHanded"). Sits on the HUD's root and moves its
// direct children; the settings dialog re-applies it while the level runs.
class ControlsLayout : public engine::Component {
  public:
    template <class F>
    static void fields(F&) {}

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
