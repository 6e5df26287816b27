#pragma once
#include <vector>

#include "engine/core/Curve.h"
#include "engine/core/Math.h"
#include "game/core/Singleton.h"

// What one shake does: moves (or would turn) the camera by noise of the given
// amplitude and frequency, weighted over its life by the blend curve.
struct ShakeProperties {
    enum class Target { Position = 0, Rotation = 1 };
    Target target = Target::Position;
    float amplitude = 0.1f;
    float frequency = 5.f;
    float duration = 0.5f;
    engine::Curve blendOverLifetime;
};

class ShakeEvent {
  public:
    explicit ShakeEvent(const ShakeProperties& data);

    engine::Vec3 noise{0};
    float duration = 0.f;
    float timeRemaining = 0.f;
    ShakeProperties data;
    engine::Vec3 noiseOffset{0};

    ShakeProperties::Target target() const { return data.target; }
    bool IsAlive() const { return timeRemaining > 0.f; }
    // One frame of the event's life; noise holds the new offset.
    void Update(float dt);
};

// Shakes the camera it sits on by summed noise events (blasts, hits). Between
// shakes it leaves the camera alone; when the last event ends the camera is
// back exactly at its rest position.
class ShakeCamera : public Singleton<ShakeCamera> {
  public:
    static inline ShakeCamera* _cust_instance = nullptr;
    std::vector<ShakeEvent> shakeEvents;
    engine::Vec3 cameraPosition{0};
    // Events aimed at the rotation add up here; nothing turns the camera by them.
    engine::Vec3 rotationOffset{0};

    template <class F>
    static void fields(F&) {}

    void awake() override;
    void lateUpdate() override;
    void onDestroy() override;

    void AddShakeEvent(const ShakeProperties& data);
    void AddShakeEvent(const ShakeEvent& event);

    static engine::Curve BlendCurve();
    static ShakeProperties HitShakeProperties();
    static ShakeProperties ExplosionShakeProperties();
    static ShakeProperties ExplosionShakeProperties(float radius, float distance, float minAmplitude,
                                                    float maxAmplitude);
};
