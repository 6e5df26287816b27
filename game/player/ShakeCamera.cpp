/*
 * Sums the noise of a list of running shake events into one offset from the camera's rest
 * position. An event enters through AddShakeEvent, is advanced once per lateUpdate and is dropped
 * in the frame its time runs out. The rest position is read once, in awake, and each frame is
 * written from that point, so offsets never build up from frame to frame.
 */
#include "game/player/ShakeCamera.h"

#include <algorithm>
#include <numbers>

#include "engine/World.h"

ShakeEvent::ShakeEvent(const ShakeProperties& d) : duration(d.duration), timeRemaining(d.duration), data(d) {
    auto& rnd = engine::world().random();
    // A random start in the noise keeps two shakes added in the same frame from moving in step.
    noiseOffset = engine::Vec3(rnd.range(0.f, 32.f), rnd.range(0.f, 32.f), rnd.range(0.f, 32.f));
}

void ShakeEvent::Update(float dt) {
    timeRemaining -= dt;
    noiseOffset += engine::Vec3(dt * data.frequency);
    noise = engine::Vec3(engine::gradientNoise(noiseOffset.x, 0.f), engine::gradientNoise(noiseOffset.y, 1.f),
                         engine::gradientNoise(noiseOffset.z, 2.f)) -
            engine::Vec3(0.5f);
    // The curve's time is held in [0, 1]: past the end it is 0, so the last
    // frame puts the camera back exactly where it rests.
    float life = duration > 0.f ? std::clamp(1.f - timeRemaining / duration, 0.f, 1.f) : 1.f;
    // With a duration of 0.5 and 0.1 left, life is 0.8, so the curve is read at 0.8 and its value
    // scales the noise.
    noise *= data.amplitude * data.blendOverLifetime.evaluate(life);
}

void ShakeCamera::awake() {
    if (!_cust_instance) _cust_instance = this;
    cameraPosition = transform().localPosition();
}

void ShakeCamera::onDestroy() {
    if (_cust_instance == this) _cust_instance = nullptr;
    Singleton<ShakeCamera>::onDestroy();
}

void ShakeCamera::AddShakeEvent(const ShakeProperties& data) {
    shakeEvents.emplace_back(data);
}

void ShakeCamera::AddShakeEvent(const ShakeEvent& event) {
    shakeEvents.push_back(event);
}

void ShakeCamera::lateUpdate() {
    if (shakeEvents.empty()) return;
    const float dt = world().time().deltaTime;
    engine::Vec3 position = cameraPosition;
    engine::Vec3 rotation(0);
    // Going from the back lets the erase below shift only events that were already handled this
    // frame.
    for (int i = int(shakeEvents.size()) - 1; i >= 0; --i) {
        ShakeEvent& e = shakeEvents[size_t(i)];
        e.Update(dt);
        if (e.target() == ShakeProperties::Target::Position)
            position += e.noise;
        else
            rotation += e.noise;
        if (!e.IsAlive()) shakeEvents.erase(shakeEvents.begin() + i);
    }
    rotationOffset = rotation;
    transform().setLocalPosition(position);
}

engine::Curve ShakeCamera::BlendCurve() {
    return engine::Curve(
        {{0.f, 0.f, 0.f, 4.f * std::numbers::pi_v<float>}, {0.2f, 1.f, 0.f, 0.f}, {1.f, 0.f, 0.f, 0.f}});
}

namespace {
ShakeProperties shake(float amplitude) {
    ShakeProperties p;
    p.target = ShakeProperties::Target::Position;
    p.amplitude = amplitude;
    p.frequency = 5.f;
    p.duration = 0.5f;
    p.blendOverLifetime = ShakeCamera::BlendCurve();
    return p;
}
}  // namespace

ShakeProperties ShakeCamera::HitShakeProperties() {
    return shake(0.1f);
}

ShakeProperties ShakeCamera::ExplosionShakeProperties() {
    return shake(0.5f);
}

ShakeProperties ShakeCamera::ExplosionShakeProperties(float radius, float distance, float minAmplitude,
                                                      float maxAmplitude) {
    // A radius of 10 and a distance of 4 give 0.6; at or past the radius t is 0 and minAmplitude
    // takes over. minAmplitude must not exceed maxAmplitude, or std::clamp is undefined.
    float t = radius > 0.f ? std::clamp((radius - distance) / radius, 0.f, 1.f) : 0.f;
    return shake(std::clamp(t, minAmplitude, maxAmplitude));
}
