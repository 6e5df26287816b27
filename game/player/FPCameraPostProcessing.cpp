/*
 * Turns the player's health into screen effects. One endless sequence, started when both a health
 * source and a post-process profile exist, reads the health, computes vignette and colour split,
 * and writes them to the profile. Members hold working copies of the settings, but easing starts
 * from the profile's own values.
 */
#include "game/player/FPCameraPostProcessing.h"

#include <algorithm>
#include <cmath>

#include "engine/World.h"
#include "game/core/GameController.h"
#include "game/weapons/IHealthCallbacks.h"

namespace Valtrik {

namespace {
// Below this an eased intensity is 0: easing alone would creep toward it for
// ever through denormals and keep the screen pass alive.
constexpr float kSnap = 0.001f;

float ease(float from, float to, float k) {
    float v = from + (to - from) * std::clamp(k, 0.f, 1.f);
    return std::abs(v - to) < kSnap ? to : v;
}

bool inGameplay() {
    auto* gc = GameController::_instance;
    return gc && gc->_gamestate == GameState::Gameplay;
}
}  // namespace

float FPCameraPostProcessing::pingPong(float t, float length) {
    // Written as a negated test so that a NaN length also returns 0.
    if (!(length > 0.f)) return 0.f;
    float m = std::fmod(std::abs(t), length * 2.f);
    return length - std::abs(m - length);
}

void FPCameraPostProcessing::awake() {
    // The health source is looked up on the root object, since this component may sit on a child
    // such as the camera.
    healthCallbacks = transform().root()->gameObject().getComponent<IHealthCallbacks>();
    if (!profile) profile = gameObject().getComponent<engine::PostProcess>();
}

void FPCameraPostProcessing::start() {
    if (healthCallbacks && profile) startSequence(CameraPostProcessing());
}

bool FPCameraPostProcessing::fade(float dt) {
    vignette_.intensity = ease(profile->vignette.intensity, 0.f, dt * resetSmooth);
    aberration_.intensity = ease(profile->chromaticAberration.intensity, 0.f, dt * resetSmooth);
    profile->vignette.intensity = vignette_.intensity;
    profile->chromaticAberration.intensity = aberration_.intensity;
    return vignette_.intensity > 0.f || aberration_.intensity > 0.f;
}

engine::Sequence FPCameraPostProcessing::CameraPostProcessing() {
    vignette_ = profile->vignette;
    aberration_ = profile->chromaticAberration;
    profile->vignette.intensity = 0.f;
    profile->chromaticAberration.intensity = 0.f;
    while (true) {
        auto& time = world().time();
        if (!profile || !healthCallbacks) co_return;
        if (inGameplay()) {
            const int h = healthCallbacks->Health();
            if (h <= startPoint) {
                // Strength t grows as health falls: with startPoint 50, health 25 gives 0.5 and
                // health 0 gives 1. A startPoint of 0 would divide by zero, so it means full
                // strength.
                float t =
                    startPoint > 0 ? std::clamp(float(startPoint - h) / float(startPoint), 0.f, 1.f) : 1.f;
                // t sets both pace and height of the pulse: at 0.7 s, speed 2 and t = 0.5, the
                // argument is 0.7 and the result 0.5 - |0.7 - 0.5| = 0.3.
                aberration_.intensity = pingPong(float(time.time) * t * chromaticAberrationSpeed, t);
                // The clamp comes after the easing, so the vignette jumps to its minimum at once,
                // even at startPoint where t is 0.
                vignette_.intensity = std::clamp(
                    profile->vignette.intensity + (t - profile->vignette.intensity) *
                                                      std::clamp(time.deltaTime * vignetteSmooth, 0.f, 1.f),
                    vignetteMinValue, vignetteMaxValue);
                profile->vignette.intensity = vignette_.intensity;
                profile->chromaticAberration.intensity = aberration_.intensity;
            } else if (profile->vignette.intensity > 0.f || profile->chromaticAberration.intensity > 0.f) {
                fade(time.deltaTime);
            }
            // In play the effect is refreshed every second frame.
            co_await engine::nextFrame();
            co_await engine::nextFrame();
        } else {
            if (profile->vignette.intensity > 0.f || profile->chromaticAberration.intensity > 0.f)
                fade(time.deltaTime);
            co_await engine::nextFrame();
        }
    }
}

}  // namespace Valtrik
