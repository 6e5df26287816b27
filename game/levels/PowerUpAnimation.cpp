/*
 * Animates level props. The marker flips the colour of a material of its own on a repeating call,
 * while the pickup stores its local start pose in awake() and in update() derives height and scale
 * from that pose and the world clock. Rotation differs: it builds up from the pose of the last
 * frame.
 */
#include "game/levels/PowerUpAnimation.h"

#include <cmath>

#include "engine/World.h"
#include "engine/render/MeshRenderer.h"

void LevelPickupTarget::start() {
    auto* mesh = gameObject().getComponent<engine::MeshRenderer>();
    // The clone goes back onto the mesh below, so blink() can recolour through mat without
    // touching the material it was cloned from.
    if (mesh) mat = mesh->material().clone();
    if (mesh && mat) mesh->setSharedMaterial(mat);
    invokeRepeating(
        "blink", [this] { blink(); }, 0.f, 0.3f);
}

void LevelPickupTarget::blink() {
    if (!mat) return;
    const engine::Color red{1, 0, 0, 1}, green{0, 1, 0, 1};
    // Whatever colour the material starts with, other than exact red, becomes red on the first
    // blink.
    mat->color = mat->color == red ? green : red;
}

const std::vector<std::string>& enumNames(RotationType) {
    static const std::vector<std::string> names{"SelfAxis", "WorldAxis"};
    return names;
}

void PowerUpAnimation::awake() {
    _transform = &transform();
    _startLocalPosition = transform().localPosition();
    _startLocalRotation = transform().localRotation();
    _startLocalScale = transform().localScale();
    auto* renderer = gameObject().getComponent<engine::MeshRenderer>();
    auto& rnd = world().random();
    if (renderer && !diamondMesh.empty())
        renderer->mesh = diamondMesh[size_t(rnd.range(0, int(diamondMesh.size())))];
    if (renderer && !diamondMat.empty())
        renderer->setSharedMaterial(diamondMat[size_t(rnd.range(0, int(diamondMat.size())))]);
}

void PowerUpAnimation::update() {
    const float time = float(world().time().time);
    const float dt = world().time().deltaTime;
    constexpr float kTwoPi = 6.2831853f;
    if (_animateYOffset) {
        // With amplitude 0.15 and a 2 s cycle the top, +0.15, comes at 0.5 s. A zero cycle would
        // divide by zero, so it means no offset.
        float y = yOffsetCycleDuration != 0.f
                      ? yOffsetAmplitude * std::sin(kTwoPi * time / yOffsetCycleDuration)
                      : 0.f;
        transform().setLocalPosition(_startLocalPosition + engine::Vec3(0, y, 0));
    }
    if (_animateScale) {
        float k = 1.f;
        if (scaleCycleDuration != 0.f) {
            // Shifts the sine from -1..1 to 0..1, so k runs between scaleMin and scaleMax.
            float t = (std::sin(kTwoPi * time / scaleCycleDuration) + 1.f) / 2.f;
            k = scaleMin + (scaleMax - scaleMin) * t;
        }
        transform().setLocalScale(_startLocalScale * k);
    }
    if (_animateRotation) {
        engine::Vec3 by = rotationSpeedsInDegreePerSecond * dt;
        // Multiplying q on the left turns about the world axes, on the right about the object's
        // own.
        engine::Quat q = engine::eulerDegrees(by);
        if (rotationType == RotationType::WorldAxis)
            transform().setRotation(q * transform().rotation());
        else
            transform().setLocalRotation(transform().localRotation() * q);
    }
}
