#pragma once
#include "engine/core/Math.h"
#include "engine/render/RenderComponent.h"

namespace engine {

struct VignetteSettings {
    bool enabled = true;
    float intensity = 0.f;  // 0 none .. 1 strong
    float smoothness = 0.4f;
    Color color = Color::black();
    Vec2 center{0.5f, 0.5f};
    template <class F>
    static void fields(F& f) {
        f("enabled", &VignetteSettings::enabled);
        f("intensity", &VignetteSettings::intensity);
        f("smoothness", &VignetteSettings::smoothness);
        f("color", &VignetteSettings::color);
        f("center", &VignetteSettings::center);
    }
};

struct ChromaticAberrationSettings {
    bool enabled = true;
    float intensity = 0.f;  // 0 none .. 1 strong colour split toward the edges
    template <class F>
    static void fields(F& f) {
        f("enabled", &ChromaticAberrationSettings::enabled);
        f("intensity", &ChromaticAberrationSettings::intensity);
    }
};

// Screen effects over the finished 3D image of the camera it sits on (or of the
// main view when it sits elsewhere). Game code changes the intensities at run time.
class PostProcess : public RenderComponent {
  public:
    static constexpr RenderKind kKind = RenderKind::PostProcess;
    RenderKind renderKind() const override { return kKind; }

    VignetteSettings vignette;
    ChromaticAberrationSettings chromaticAberration;
    float saturation = 1.f;  // 0 grey .. 1 as is .. >1 richer

    template <class F>
    static void fields(F& f) {
        f("vignette", &PostProcess::vignette);
        f("chromaticAberration", &PostProcess::chromaticAberration);
        f("saturation", &PostProcess::saturation);
    }

    // Whether drawing it changes any pixel.
    bool active() const;
};

}  // namespace engine
