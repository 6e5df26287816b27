#pragma once
#include "engine/render/PostProcess.h"
#include "engine/scene/Component.h"
#include "engine/sequence/Sequence.h"

namespace Valtrik {

class IHealthCallbacks;

// The low-health screen: at and below startPoint health the vignette closes in
// (held between its minimum and maximum) and the colours split, pulsing faster
// and wider the lower the health. Above it, and outside play, both fade out.
class FPCameraPostProcessing : public engine::Component {
  public:
    engine::PostProcess* profile = nullptr;
    int startPoint = 50;
    float chromaticAberrationSpeed = 2.f;
    float vignetteSmooth = 10.f;
    float vignetteMinValue = 0.3f;
    float vignetteMaxValue = 0.5f;
    float resetSmooth = 10.f;
    IHealthCallbacks* healthCallbacks = nullptr;

    template <class F>
    static void fields(F& f) {
        f("profile", &FPCameraPostProcessing::profile);
        f("startPoint", &FPCameraPostProcessing::startPoint);
        f("chromaticAberrationSpeed", &FPCameraPostProcessing::chromaticAberrationSpeed);
        f("vignetteSmooth", &FPCameraPostProcessing::vignetteSmooth);
        f("vignetteMinValue", &FPCameraPostProcessing::vignetteMinValue);
        f("vignetteMaxValue", &FPCameraPostProcessing::vignetteMaxValue);
        f("resetSmooth", &FPCameraPostProcessing::resetSmooth);
    }
    engine::PostProcess* Profile() const { return profile; }
    int StartPoint() const { return startPoint; }
    float ChromaticAberrationSpeed() const { return chromaticAberrationSpeed; }
    float VignetteSmooth() const { return vignetteSmooth; }
    float VignetteMinValue() const { return vignetteMinValue; }
    float VignetteMaxValue() const { return vignetteMaxValue; }
    float ResetSmooth() const { return resetSmooth; }
    IHealthCallbacks* HealthCallbacks() const { return healthCallbacks; }

    void awake() override;
    void start() override;

    engine::Sequence CameraPostProcessing();

    // Ping-pong of t over [0, length]; 0 for a length of 0.
    static float pingPong(float t, float length);

  private:
    // Both intensities ease toward 0; true while either is still above it.
    bool fade(float dt);
    engine::VignetteSettings vignette_;
    engine::ChromaticAberrationSettings aberration_;
};

}  // namespace Valtrik
