#pragma once
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/RenderComponent.h"

namespace engine {

enum class LightType : uint8_t { Directional, Point };
const std::vector<std::string>& enumNames(LightType);

// A directional light shines along its object's forward axis; a point light
// fades to nothing at range. The renderer uses the brightest directional light
// and the nearest few point lights.
class Light : public RenderComponent {
  public:
    static constexpr RenderKind kKind = RenderKind::Light;
    RenderKind renderKind() const override { return kKind; }

    LightType type = LightType::Directional;
    Color color{1.0f, 0.78f, 0.58f, 1};
    float intensity = 1.f;
    float range = 10.f;

    template <class F>
    static void fields(F& f) {
        f("type", &Light::type);
        f("color", &Light::color);
        f("intensity", &Light::intensity);
        f("range", &Light::range);
    }
};

}  // namespace engine
