#pragma once
#include "engine/core/Math.h"
#include "engine/render/RenderComponent.h"

namespace engine {

class JsonValue;
class Log;

// Light and air of a scene: hemispheric ambient, linear fog whose colour is also
// the sky at the horizon (so fog hides the map edge), the sky above, and a sun
// used when the scene has no directional light. Defaults are a dusk.
struct Environment {
    Color ambientSky{0.40f, 0.43f, 0.58f, 1};
    Color ambientGround{0.26f, 0.21f, 0.18f, 1};
    float ambientIntensity = 1.f;
    bool fog = true;
    Color fogColor{0.60f, 0.50f, 0.52f, 1};
    float fogStart = 30.f;
    float fogEnd = 110.f;
    Color skyColor{0.17f, 0.19f, 0.36f, 1};  // the zenith
    Color rimColor{0.55f, 0.60f, 0.85f, 1};
    Vec3 sunDirection{0.45f, -0.48f, 0.75f};  // the way the default sun shines
    Color sunColor{1.0f, 0.74f, 0.52f, 1};
    float sunIntensity = 1.05f;

    template <class F>
    static void fields(F& f) {
        f("ambientSky", &Environment::ambientSky);
        f("ambientGround", &Environment::ambientGround);
        f("ambientIntensity", &Environment::ambientIntensity);
        f("fog", &Environment::fog);
        f("fogColor", &Environment::fogColor);
        f("fogStart", &Environment::fogStart);
        f("fogEnd", &Environment::fogEnd);
        f("skyColor", &Environment::skyColor);
        f("rimColor", &Environment::rimColor);
        f("sunDirection", &Environment::sunDirection);
        f("sunColor", &Environment::sunColor);
        f("sunIntensity", &Environment::sunIntensity);
    }
};

// Reads an environment from a scene's settings block ("render": {...}); bad
// fields are logged and keep their values. False when anything was wrong.
bool readEnvironment(const JsonValue& block, Environment& out, Log& log, const std::string& label);

// The environment as a component: while one is enabled it replaces the scene's.
class RenderSettings : public RenderComponent, public Environment {
  public:
    static constexpr RenderKind kKind = RenderKind::Settings;
    RenderKind renderKind() const override { return kKind; }
    template <class F>
    static void fields(F& f) {
        Environment::fields(f);
    }
};

}  // namespace engine
