#pragma once
#include "engine/core/Math.h"
#include "engine/scene/Component.h"
#include "engine/ui/Colorable.h"

namespace engine {

class RectTransform;
struct UiDrawList;
struct UiDrawContext;

// Base of everything the canvas draws (images, texts). Its colour is what
// colour and alpha tweens change; buttons tint it on top without touching it.
class Graphic : public Component, public Colorable {
  public:
    Color color() const override { return color_; }
    void setColor(const Color& c) override { color_ = c; }
    float alpha() const { return color_.a; }
    void setAlpha(float a) { color_.a = a; }

    // Taken by the hit test (transparent targets still catch touches).
    bool raycastTarget = true;

    // Extra multiplier set by selectables (pressed / disabled look).
    Color tint() const { return tint_; }
    void setTint(const Color& c) { tint_ = c; }

    RectTransform* rectTransform() const;

    // Appends this graphic's quads; ctx carries placement, clip and group alpha.
    virtual void draw(UiDrawList& out, const UiDrawContext& ctx) = 0;

  protected:
    Color color_ = Color::white();
    Color tint_ = Color::white();
};

}  // namespace engine
