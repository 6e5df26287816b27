#pragma once
#include <string>
#include <vector>

#include "engine/core/Json.h"
#include "engine/render/Image.h"
#include "engine/ui/Graphic.h"

namespace engine {

class FieldContext;

// A picture (or, with no sprite, a plain colour rectangle). Registered for scene
// files as "Image"; the name Image is the pixel buffer of engine/render.
//
// Filled images show a part of the picture: Horizontal fills from the left
// (fillOrigin 1: from the right), Vertical from the bottom (1: from the top),
// Radial360 sweeps clockwise from the top (fillClockwise false: the other way).
// fillAmount may be set outside 0..1; drawing clamps it.
// Sliced images keep the sprite's border (pixels, left/bottom/right/top) unscaled.
class UiImage : public Graphic {
  public:
    enum class Type { Simple, Sliced, Filled };
    enum class FillMethod { Horizontal, Vertical, Radial360 };

    ImagePtr sprite;  // null = plain colour
    Type type = Type::Simple;
    FillMethod fillMethod = FillMethod::Horizontal;
    float fillAmount = 1.f;
    int fillOrigin = 0;
    bool fillClockwise = true;
    bool preserveAspect = false;
    Vec4 uvRect{0, 0, 1, 1};    // part of the sprite to show: u0, v0, u1, v1 (v down)
    Vec4 border{0, 0, 0, 0};    // sliced borders in sprite pixels: left, bottom, right, top
    float pixelsPerUnit = 1.f;  // sprite pixels per canvas unit for sliced borders

    template <class F>
    static void fields(F& f) {
        f("sprite", &UiImage::sprite);
        f("color", &UiImage::color_);
        f("type", &UiImage::type);
        f("fillMethod", &UiImage::fillMethod);
        f("fillAmount", &UiImage::fillAmount);
        f("fillOrigin", &UiImage::fillOrigin);
        f("fillClockwise", &UiImage::fillClockwise);
        f("preserveAspect", &UiImage::preserveAspect);
        f("uvRect", &UiImage::uvRect);
        f("border", &UiImage::border);
        f("pixelsPerUnit", &UiImage::pixelsPerUnit);
        f("raycastTarget", &UiImage::raycastTarget);
    }

    void setSprite(ImagePtr s) { sprite = std::move(s); }
    void setFillAmount(float f) { fillAmount = f; }
    // The fill amount drawing uses.
    float clampedFill() const;

    void draw(UiDrawList& out, const UiDrawContext& ctx) override;
};

const std::vector<std::string>& enumNames(UiImage::Type);
const std::vector<std::string>& enumNames(UiImage::FillMethod);

// Scene files give a sprite as a content path ("sprites/heart.png"), decoded
// through the world's image loader.
bool readJson(const JsonValue& v, ImagePtr& out, FieldContext& ctx);

}  // namespace engine
