// Inverse kinematics on bone transforms. Both solvers compute a world-space
// turn and store it as the bone's new local rotation, so the clip's pose stays
// underneath and the next frame's sample starts clean.
#include <algorithm>
#include <cmath>

#include "engine/animation/Animator.h"
#include "engine/scene/Transform.h"

namespace engine {

namespace {

constexpr float kEps = 1e-5f;

float angleBetween(const Vec3& a, const Vec3& b) {
    return std::acos(std::clamp(glm::dot(a, b), -1.f, 1.f));
}

// Turns a bone by a world-space rotation, keeping its parent.
void turnWorld(Transform& bone, const Quat& worldDelta) {
    const Quat parent = bone.parent() ? bone.parent()->rotation() : Quat(1, 0, 0, 0);
    bone.setLocalRotation(glm::inverse(parent) * worldDelta * bone.rotation());
}

Vec3 anyPerpendicular(const Vec3& v) {
    Vec3 p = glm::cross(v, std::abs(v.y) < 0.9f ? kUp : kRight);
    return glm::normalize(p);
}

}  // namespace

void solveTwoBoneIK(Transform& upper, Transform& middle, Transform& end, const Vec3& target, float weight,
                    const Vec3& bendHint) {
    weight = std::clamp(weight, 0.f, 1.f);
    if (weight <= 0) return;
    const Vec3 a = upper.position(), b = middle.position(), c = end.position();
    const Vec3 t = glm::mix(c, target, weight);
    const float lab = glm::length(b - a), lcb = glm::length(c - b);
    if (lab < kEps || lcb < kEps) return;
    const float lat = std::clamp(glm::length(t - a), kEps, (lab + lcb) * (1.f - 1e-4f));

    const Vec3 ac = c - a, ab = b - a, at = t - a;
    if (glm::length(ac) < kEps || glm::length(at) < kEps) return;
    const Vec3 acN = glm::normalize(ac), abN = glm::normalize(ab), atN = glm::normalize(at);
    const Vec3 baN = glm::normalize(a - b), bcN = glm::normalize(c - b);

    // Angles now and wanted (law of cosines), at the root and at the joint.
    const float acAb0 = angleBetween(acN, abN);
    const float baBc0 = angleBetween(baN, bcN);
    const float acAb1 =
        std::acos(std::clamp((lcb * lcb - lab * lab - lat * lat) / (-2 * lab * lat), -1.f, 1.f));
    const float baBc1 =
        std::acos(std::clamp((lat * lat - lab * lab - lcb * lcb) / (-2 * lab * lcb), -1.f, 1.f));

    // The bend plane: the limb's own, or the hint's when the limb is straight.
    Vec3 axis0 = glm::cross(ac, ab);
    if (glm::length(axis0) < kEps * (lab + lcb)) {
        Vec3 hint = glm::length(bendHint) > kEps ? bendHint : anyPerpendicular(acN);
        axis0 = glm::cross(ac, hint);
        if (glm::length(axis0) < kEps) axis0 = glm::cross(ac, anyPerpendicular(acN));
    }
    axis0 = glm::normalize(axis0);

    // Bend the joint first, then swing the whole limb onto the target line.
    turnWorld(upper, glm::angleAxis(acAb1 - acAb0, axis0));
    turnWorld(middle, glm::angleAxis(baBc1 - baBc0, axis0));
    const Vec3 c2 = end.position() - upper.position();
    if (glm::length(c2) > kEps) {
        const Vec3 c2N = glm::normalize(c2);
        Vec3 swingAxis = glm::cross(c2N, atN);
        const float swing = angleBetween(c2N, atN);
        if (glm::length(swingAxis) > kEps) turnWorld(upper, glm::angleAxis(swing, glm::normalize(swingAxis)));
    }
}

void blendWorldRotation(Transform& bone, const Quat& worldRotation, float weight) {
    weight = std::clamp(weight, 0.f, 1.f);
    if (weight <= 0) return;
    const Quat parent = bone.parent() ? bone.parent()->rotation() : Quat(1, 0, 0, 0);
    const Quat wanted = glm::inverse(parent) * worldRotation;
    bone.setLocalRotation(glm::slerp(bone.localRotation(), wanted, weight));
}

void solveLookAt(const LookAtBone* bones, size_t count, const Vec3& target, float weight,
                 float clampDegrees) {
    weight = std::clamp(weight, 0.f, 1.f);
    if (weight <= 0) return;
    const float limit = glm::radians(std::max(0.f, clampDegrees));
    for (size_t i = 0; i < count; ++i) {
        Transform* bone = bones[i].bone;
        if (!bone) continue;
        const Vec3 to = target - bone->position();
        if (glm::length(to) < kEps) continue;
        const Vec3 dir = glm::normalize(to);
        const Vec3 fwd = glm::normalize(bone->rotation() * bones[i].forward);
        const Vec3 axis = glm::cross(fwd, dir);
        if (glm::length(axis) < kEps) continue;
        const float angle =
            std::min(angleBetween(fwd, dir), limit) * weight * std::clamp(bones[i].weight, 0.f, 1.f);
        turnWorld(*bone, glm::angleAxis(angle, glm::normalize(axis)));
    }
}

}  // namespace engine
