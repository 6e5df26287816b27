/*
 * Drives the player's visible body and the camera tilt. Each frame FPSBody turns the touch axes
 * and the controller's run and crouch state into animator parameters and slides the body to its
 * pose height; its IK callback then sets the feet on the ground and turns the upper body to the
 * look target. FPTilts rolls the controller's camera target and shifts the camera sideways in two
 * parallel sequences. Both components look for the FPController on the root of their hierarchy in
 * start.
 */
#include "game/player/FPSBody.h"

#include <cmath>

#include "engine/World.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "engine/touch/TouchControls.h"
#include "game/player/FPController.h"

namespace Valtrik {

// Feet assigned beforehand are kept; only empty ones are looked up by bone name. A foot that is
// still null is skipped by placeFoot, and a null animator makes FootIK and HeadIK return at once.
void InverseKinematics::Init(engine::Animator* animationController) {
    animator = animationController;
    if (!animator) return;
    auto& root = animator->gameObject();
    if (!leftFoot) leftFoot = root.findDescendant("swat:LeftFoot");
    if (!rightFoot) rightFoot = root.findDescendant("swat:RightFoot");
}

// Needs the foot's parent to be the shin and the shin's parent the thigh. With no weight, no such
// chain or no ground within kFootRay, the animated pose stays untouched. The position is solved
// before the rotation, because turning thigh and shin also turns the foot below them.
void InverseKinematics::placeFoot(engine::GameObject* foot, engine::GameObject* pivot, float weight) {
    if (!foot || weight <= 0.f) return;
    engine::Transform* shin = foot->transform().parent();
    engine::Transform* thigh = shin ? shin->parent() : nullptr;
    if (!thigh) return;
    // The ray starts at the pivot, or at the hip above the foot.
    engine::Vec3 from = pivot ? pivot->transform().position()
                              : engine::Vec3(foot->transform().position().x, thigh->position().y,
                                             foot->transform().position().z);
    engine::RaycastHit hit;
    if (!engine::Physics::raycast(from, engine::Vec3(0, -1, 0), kFootRay, hit, ~ignoreLayer)) return;
    // The foot bone is held offsetY above the surface: with 0.1, a hit at height 0.3 gives a
    // target at 0.4.
    engine::Vec3 target = hit.point + engine::Vec3(0, offsetY, 0);
    engine::Vec3 bend = animator ? animator->transform().forward() : engine::Vec3(0, 0, 1);
    engine::solveTwoBoneIK(*thigh, *shin, foot->transform(), target, weight, bend);
    // Sole on the surface: the foot's up turns to the normal, keeping its heading.
    engine::Vec3 fwd = foot->transform().forward();
    // Takes out the part of the heading that points along the normal: (0, 0.6, 0.8) on flat ground
    // becomes (0, 0, 0.8), then (0, 0, 1) once normalized. A foot pointing straight along the
    // normal leaves almost nothing, which could not be normalized, so the turn is then skipped.
    engine::Vec3 along = fwd - hit.normal * glm::dot(fwd, hit.normal);
    if (glm::length(along) > 1e-4f)
        engine::blendWorldRotation(foot->transform(), engine::lookRotation(glm::normalize(along), hit.normal),
                                   weight);
}

void InverseKinematics::FootIK() {
    if (!active || !footIKActive || !animator) return;
    // The weights are read from the animator on each pass, so the animation decides when a foot is
    // held down; at 0 it swings freely.
    leftFootWeight = animator->getFloat("IK Left Foot");
    rightFootWeight = animator->getFloat("IK Right Foot");
    placeFoot(leftFoot, leftFootPivot, leftFootWeight);
    placeFoot(rightFoot, rightFootPivot, rightFootWeight);
}

void InverseKinematics::HeadIK() {
    if (!active || !headIKActive || !animator || !lookTarget) return;
    auto& root = animator->gameObject();
    engine::LookAtBone chain[3];
    // Counts the bones really found, so a missing one leaves no gap in the chain.
    size_t n = 0;
    if (auto* b = root.findDescendant("swat:Spine1")) chain[n++] = {&b->transform(), bodyIKWeight};
    if (auto* b = root.findDescendant("swat:Head")) chain[n++] = {&b->transform(), headIKWeight};
    engine::solveLookAt(chain, n, lookTarget->transform().position(), upperBodyIKWeight,
                        engine::lookAtClampDegrees(clampWeight));
}

void FPSBody::start() {
    animator = gameObject().getComponent<engine::Animator>();
    controller = transform().root()->gameObject().getComponent<FPController>();
    // The rays never stop on the player's own capsule.
    if (inverseKinematics.ignoreLayer == 0)
        inverseKinematics.ignoreLayer = engine::layerBit(transform().root()->gameObject().layer());
    inverseKinematics.Init(animator);
}

void FPSBody::update() {
    if (!animator || !controller) return;
    float v = engine::touchAxis("VerticalLeft");
    // Running gives 2 whichever way the stick points. Otherwise only the sign counts: 0.3 gives 1,
    // -0.3 gives -1 and 0 stays 0.
    float speed = controller->IsRunning() ? 2.f : v > 0.f ? 1.f : v < 0.f ? -1.f : v;
    animator->setFloat("Speed", speed);
    animator->setFloat("Direction", engine::touchAxis("HorizontalLeft"));
    const bool crouched = controller->FPCrouchState().IsCrouch();
    animator->setBool("IsCrouching", crouched);
    engine::Vec3 p = transform().localPosition();
    const float goal = crouched ? crouchPoseHeight : stayPoseHeight;
    const float step = kHeightSpeed * world().time().deltaTime;
    // Lands exactly on the goal once the rest is no longer than one step, so the height cannot
    // overshoot and tremble. With a step of 0.05, going from 0 to -0.12 passes -0.05 and -0.10.
    p.y = std::abs(goal - p.y) <= step ? goal : p.y + (goal > p.y ? step : -step);
    transform().setLocalPosition(p);
}

void FPSBody::onAnimatorIK(engine::Animator&) {
    inverseKinematics.FootIK();
    inverseKinematics.HeadIK();
}

void FPTilts::start() {
    mouseLook = transform().root()->gameObject().getComponent<FPController>();
    if (mouseLook && mouseLook->m_Camera) fpCamera = &mouseLook->m_Camera->transform();
    if (!fpCamera) fpCamera = &transform();
    defaultCameraPosition = fpCamera->localPosition();
    // The side positions set local x itself to minus or plus outputRange and keep the resting y
    // and z.
    outputLeft = engine::Vec3(-outputRange, defaultCameraPosition.y, defaultCameraPosition.z);
    outputRight = engine::Vec3(outputRange, defaultCameraPosition.y, defaultCameraPosition.z);
}

// Code 1 tilts left with a positive roll, 2 right with a negative one, and other values return to
// rest. Running tilts are stopped first, or old and new sequences would pull towards different
// goals.
void FPTilts::Tilt(int code) {
    if (rotationTilts) stopSequence(rotationTilts);
    if (positionTilts) stopSequence(positionTilts);
    rotationTilts = startSequence(RotationTiltsProcessing(code));
    positionTilts = startSequence(PositionTiltsProcessing(code));
}

engine::Sequence FPTilts::RotationTiltsProcessing(int code) {
    const float roll = code == 1 ? angle : code == 2 ? -angle : 0.f;
    for (float t = 0.f; t < smooth; t += world().time().deltaTime) {
        if (!mouseLook) co_return;
        // A reference into the controller, so the write below takes effect there. Only z is
        // changed; x and y go back as they were read.
        auto& q = mouseLook->m_MouseLook.m_CameraTargetRot;
        engine::Vec3 e = engine::toEulerDegrees(q);
        float z =
            e.z + (roll - e.z) * std::clamp(float(world().time().time) / std::max(smooth, 1e-3f), 0.f, 1.f);
        q = engine::eulerDegrees(engine::Vec3(e.x, e.y, z));
        co_await engine::nextFrame();
    }
}

engine::Sequence FPTilts::PositionTiltsProcessing(int code) {
    // The goal is fixed when the sequence starts, with the same codes as the roll, so both
    // sequences must be given the same code.
    const engine::Vec3 goal = code == 1 ? outputLeft : code == 2 ? outputRight : defaultCameraPosition;
    for (float t = 0.f; t < smooth; t += world().time().deltaTime) {
        if (!fpCamera) co_return;
        float k = std::clamp(float(world().time().time) / std::max(smooth, 1e-3f), 0.f, 1.f);
        fpCamera->setLocalPosition(glm::mix(fpCamera->localPosition(), goal, k));
        co_await engine::nextFrame();
    }
}

}  // namespace Valtrik
