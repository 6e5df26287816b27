#pragma once
#include "engine/scene/Component.h"
#include "engine/ui/Colorable.h"

namespace engine {

// Fades and locks a whole UI subtree: alpha multiplies every graphic below,
// interactable false makes its selectables ignore input, blocksRaycasts false
// lets touches pass through it. Its colour (for tweens) is white with its alpha.
class CanvasGroup : public Component, public Colorable {
  public:
    float alpha = 1.f;
    bool interactable = true;
    bool blocksRaycasts = true;

    template <class F>
    static void fields(F& f) {
        f("alpha", &CanvasGroup::alpha);
        f("interactable", &CanvasGroup::interactable);
        f("blocksRaycasts", &CanvasGroup::blocksRaycasts);
    }

    Color color() const override { return {1, 1, 1, alpha}; }
    void setColor(const Color& c) override { alpha = c.a; }
};

// Clips everything below it to its rect (scroll view viewports, masks).
class RectMask : public Component {
  public:
    template <class F>
    static void fields(F&) {}
};

}  // namespace engine
