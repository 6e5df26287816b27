/*
 * Declares two purely visual components that share no state: a marker blinking through a timer,
 * and a pickup animation recomputed per frame. The pickup's three motions have separate switches
 * and settings, which update() reads afresh, so changes made during play show on the next frame.
 */
#pragma once
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"

// A blinking marker: its material turns red and green by turns, every 0.3 s.
class LevelPickupTarget : public engine::Component {
  public:
    engine::MaterialPtr mat;  // taken from the own mesh at start

    void start() override;
    void blink();
};

// The values match the order of the strings in enumNames(): 0 is "SelfAxis", 1 is "WorldAxis".
enum class RotationType : int { SelfAxis = 0, WorldAxis = 1 };
const std::vector<std::string>& enumNames(RotationType);

// A pickup's look: a random mesh and material of its lists, bobbing, pulsing and
// spinning about its start pose.
class PowerUpAnimation : public engine::Component {
  public:
    // An empty list leaves the renderer's own material or mesh in place.
    std::vector<engine::MaterialPtr> diamondMat;
    std::vector<engine::MeshPtr> diamondMesh;
    bool _animateRotation = true;
    engine::Vec3 rotationSpeedsInDegreePerSecond{0, 90, 0};
    RotationType rotationType = RotationType::WorldAxis;
    bool _animateScale = false;
    // Both limits are factors on the start scale, not absolute sizes.
    float scaleMin = 0.9f;
    float scaleMax = 1.1f;
    // Seconds for one full pulse; 0 holds the start scale.
    float scaleCycleDuration = 1.f;
    bool _animateYOffset = true;
    float yOffsetAmplitude = 0.15f;
    float yOffsetCycleDuration = 2.f;
    // The start pose is captured in awake(), in local space, so the bobbing follows a moving
    // parent.
    engine::Vec3 _startLocalPosition{0};
    engine::Quat _startLocalRotation{1, 0, 0, 0};
    engine::Vec3 _startLocalScale{1};
    engine::Transform* _transform = nullptr;

    // Names the tunable members for a visitor; the start pose and _transform are left out because
    // awake() fills them.
    template <class F>
    static void fields(F& f) {
        f("diamondMat", &PowerUpAnimation::diamondMat);
        f("diamondMesh", &PowerUpAnimation::diamondMesh);
        f("_animateRotation", &PowerUpAnimation::_animateRotation);
        f("rotationSpeedsInDegreePerSecond", &PowerUpAnimation::rotationSpeedsInDegreePerSecond);
        f("rotationType", &PowerUpAnimation::rotationType);
        f("_animateScale", &PowerUpAnimation::_animateScale);
        f("scaleMin", &PowerUpAnimation::scaleMin);
        f("scaleMax", &PowerUpAnimation::scaleMax);
        f("scaleCycleDuration", &PowerUpAnimation::scaleCycleDuration);
        f("_animateYOffset", &PowerUpAnimation::_animateYOffset);
        f("yOffsetAmplitude", &PowerUpAnimation::yOffsetAmplitude);
        f("yOffsetCycleDuration", &PowerUpAnimation::yOffsetCycleDuration);
    }

    bool GetAnimateScale() const { return _animateScale; }
    // Switching a motion off leaves the object as last posed, because update() just stops writing
    // that part.
    void SetAnimateScale(bool v) { _animateScale = v; }
    bool GetAnimateYOffset() const { return _animateYOffset; }
    void SetAnimateYOffset(bool v) { _animateYOffset = v; }
    bool GetAnimateRotation() const { return _animateRotation; }
    void SetAnimateRotation(bool v) { _animateRotation = v; }

    void awake() override;
    void update() override;
};
