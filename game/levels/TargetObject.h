#pragma once
#include "engine/audio/AudioClip.h"
#include "engine/core/Math.h"
#include "engine/render/Light.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"

// The cage of a caged group: a light that keeps changing colour, and the gate
// (fancyGate) that opens when the group is freed.
class TargetObject : public engine::Component {
  public:
    engine::Light* light = nullptr;
    int counter = 0;
    engine::GameObject* fancyGate = nullptr;  // the "BorderGate" zone; "BorderGate_Inner" is its child
    bool IsStartRandomColor = true;
    engine::Color startColor{1, 0.4f, 0.3f, 1};
    bool IsNextRandomColor = true;
    engine::Color nextColor{0.4f, 0.6f, 1, 1};
    // The gate's animator state that swings it open, and its creak (on the gate's audio source).
    std::string openState = "Open";
    engine::AudioClipPtr gateSound;

    template <class F>
    static void fields(F& f) {
        f("light", &TargetObject::light);
        f("fancyGate", &TargetObject::fancyGate);
        f("startColor", &TargetObject::startColor);
        f("nextColor", &TargetObject::nextColor);
        f("openState", &TargetObject::openState);
        f("gateSound", &TargetObject::gateSound);
    }

    void start() override;
    void update() override;

    void change_LightColor();
    engine::Color Color_Change(int n);
    engine::Color randomColor();
    // The gate has swung open; its zones are off for good.
    bool isOpen() const { return opened_; }

  private:
    void openGate();
    bool opened_ = false;
};
