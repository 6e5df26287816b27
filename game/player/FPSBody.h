#pragma once
#include "engine/animation/Animator.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/scene/Component.h"

namespace Valtrik {

class FPController;

// Foot placement (and a head look-at nobody drives yet) for the player's body.
class InverseKinematics {
  public:
    engine::GameObject* leftFootPivot = nullptr;
    engine::GameObject* rightFootPivot = nullptr;
    float offsetY = 0.04f;
    engine::GameObject* lookTarget = nullptr;
    float upperBodyIKWeight = 0.f, bodyIKWeight = 0.f, headIKWeight = 0.f, eyesIKWeight = 0.f,
          clampWeight = 0.5f;
    bool active = true;
    bool footIKActive = true;
    bool headIKActive = false;
    engine::Animator* animator = nullptr;
    float leftFootWeight = 0.f, rightFootWeight = 0.f;
    engine::GameObject* leftFoot = nullptr;
    engine::GameObject* rightFoot = nullptr;
    engine::LayerMask ignoreLayer = 0;

    template <class F>
    static void fields(F& f) {
        f("leftFootPivot", &InverseKinematics::leftFootPivot);
        f("rightFootPivot", &InverseKinematics::rightFootPivot);
        f("offsetY", &InverseKinematics::offsetY);
        f("lookTarget", &InverseKinematics::lookTarget);
        f("upperBodyIKWeight", &InverseKinematics::upperBodyIKWeight);
        f("bodyIKWeight", &InverseKinematics::bodyIKWeight);
        f("headIKWeight", &InverseKinematics::headIKWeight);
        f("eyesIKWeight", &InverseKinematics::eyesIKWeight);
        f("clampWeight", &InverseKinematics::clampWeight);
        f("active", &InverseKinematics::active);
        f("footIKActive", &InverseKinematics::footIKActive);
        f("headIKActive", &InverseKinematics::headIKActive);
        f("leftFoot", &InverseKinematics::leftFoot);
        f("rightFoot", &InverseKinematics::rightFoot);
        f("ignoreLayer", &InverseKinematics::ignoreLayer);
    }

    void Init(engine::Animator* animationController);
    void FootIK();
    void HeadIK();
    void SetActive(bool value) { active = value; }
    void SetFootIKActive(bool value) { footIKActive = value; }
    void SetHeadIKActive(bool value) { headIKActive = value; }
    void UpdateTarget(engine::GameObject* target) { lookTarget = target; }

    // How far down from its pivot a foot looks for ground.
    static constexpr float kFootRay = 1.6f;

  private:
    void placeFoot(engine::GameObject* foot, engine::GameObject* pivot, float weight);
};

// The player's visible body: walks, runs and backs off with the controller,
// drops its height when crouched and keeps its feet on the ground.
class FPSBody : public engine::Component, public engine::AnimatorCallbacks {
  public:
    float stayPoseHeight = -1.55f;
    float crouchPoseHeight = 0.55f;
    InverseKinematics inverseKinematics;
    FPController* controller = nullptr;
    engine::Animator* animator = nullptr;

    template <class F>
    static void fields(F& f) {
        f("stayPoseHeight", &FPSBody::stayPoseHeight);
        f("crouchPoseHeight", &FPSBody::crouchPoseHeight);
        f("inverseKinematics", &FPSBody::inverseKinematics);
    }

    void start() override;
    void update() override;
    void onAnimatorIK(engine::Animator& a) override;

    static constexpr float kHeightSpeed = 7.f;  // units per second
};

// Leans the camera left or right. Nothing in the game asks for a lean yet.
class FPTilts : public engine::Component {
  public:
    float angle = 12.f;
    float outputRange = 0.4f;
    float smooth = 0.25f;
    engine::SequenceHandle rotationTilts = 0, positionTilts = 0;
    FPController* mouseLook = nullptr;
    engine::Transform* fpCamera = nullptr;
    engine::Vec3 defaultCameraPosition{0}, outputRight{0}, outputLeft{0};

    template <class F>
    static void fields(F& f) {
        f("angle", &FPTilts::angle);
        f("outputRange", &FPTilts::outputRange);
        f("smooth", &FPTilts::smooth);
    }

    void start() override;
    // code 0 centre, 1 left, 2 right.
    engine::Sequence RotationTiltsProcessing(int code);
    engine::Sequence PositionTiltsProcessing(int code);
    void Tilt(int code);
};

}  // namespace Valtrik
