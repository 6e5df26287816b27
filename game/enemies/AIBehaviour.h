/*
 * Holds the settings and running state of a soldier that shoots at the player. The behaviour owns
 * its patrol and attack parts by value and gives them their agent and audio pointers at start,
 * while sight and animation are separate components looked up on the same object. The animation
 * part points back at the behaviour and reads its target for the aim. Members listed in a fields
 * function are exposed by name; the others hold defaults or state set while running.
 */
#pragma once
#include <string>
#include <vector>

#include "engine/animation/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/navigation/NavMeshAgent.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/scene/Component.h"
#include "engine/sequence/Sequence.h"
#include "engine/ui/UiImage.h"
#include "game/enemies/AIAttack.h"
#include "game/enemies/AIHealth.h"
#include "game/enemies/EnemyCommon.h"

namespace Valtrik::UI {
class Crosshair;
}

namespace Valtrik::AI {

// Declared ahead because the animator handler keeps a pointer to the behaviour, which is defined
// after it.
class AIBehaviour;

enum class PatrolType : int { Random = 0, Sequential = 1 };

// Walks a soldier between patrol points.
class PatrolSystem {
  public:
    // A random choice may land on the point just reached; the next call then simply chooses again.
    PatrolType patrolType = PatrolType::Random;
    std::vector<engine::Transform*> points;
    // How near counts as arrived. An agent that halts farther away than this never moves on to the
    // next point.
    float updatePointDistance = 1.f;
    engine::Transform* transform = nullptr;
    engine::NavMeshAgent* navMeshAgent = nullptr;
    // Index into points, clamped to the list before each use.
    int point = 0;

    template <class F>
    static void fields(F& f) {
        f("patrolType", &PatrolSystem::patrolType);
        f("points", &PatrolSystem::points);
        f("updatePointDistance", &PatrolSystem::updatePointDistance);
    }
    virtual ~PatrolSystem() = default;
    virtual void Initialize(engine::Transform* walker, engine::NavMeshAgent* agent);
    virtual void PatrolHandler();
    virtual void RandomPatrol();
    virtual void SequentialPatrol();

  private:
    void walk(bool random);
};

// Keeps the living targets the soldier can see, every 0.2 s.
class AIFieldOfView : public engine::Component {
  public:
    float viewRadius = 30.f;
    float viewAngle = 120.f;
    engine::LayerMask targetMask = engine::kAllLayers;
    // At 0 no obstacle test is made, and radius, angle and health alone decide what is seen.
    engine::LayerMask obstacleMask = 0;
    // Handles: a target seen may be removed before the next search.
    std::vector<engine::Ref<engine::GameObject>> visibleTargets;

    template <class F>
    static void fields(F& f) {
        f("viewRadius", &AIFieldOfView::viewRadius);
        f("viewAngle", &AIFieldOfView::viewAngle);
        f("targetMask", &AIFieldOfView::targetMask);
        f("obstacleMask", &AIFieldOfView::obstacleMask);
    }
    void start() override;
    void FindVisibleTargets();
};

// Feeds the soldier's controller from its agent: "Speed" and "Direction", the
// body following the agent, and the aim at the behaviour's target.
class AIAnimatorHandler : public engine::Component, public engine::AnimatorCallbacks {
  public:
    // When null the bone is left alone, though isAiming still tells whether there is a target.
    engine::Transform* inverseKinematics = nullptr;  // the aiming bone (spine)
    bool isAiming = false;
    bool isCrouching = false;
    // Smoothed gap between body and agent on the soldier's own axes: x right, y forward.
    engine::Vec2 smoothDeltaPosition{0};
    // That gap divided by the frame time; y feeds "Speed" and x feeds "Direction".
    engine::Vec2 velocity{0};
    engine::Animator* animator = nullptr;
    engine::NavMeshAgent* navMeshAgent = nullptr;
    AIBehaviour* behaviour = nullptr;

    template <class F>
    static void fields(F& f) {
        f("inverseKinematics", &AIAnimatorHandler::inverseKinematics);
    }
    void awake() override;
    void update() override;
    // The aim, in the animator's inverse-kinematics pass.
    void onAnimatorIK(engine::Animator& a) override;
    // After the animation step: the body goes where the agent went.
    void onAnimatorMove(engine::Animator& a, float dt) override;
};

// An armed soldier: turns toward the player, fires when the player is in range
// and in its line of fire, and pays out once when it dies.
class AIBehaviour : public engine::Component {
  public:
    // The line-of-fire ray reaches only as far as the shot's attack range, 40 by default, so
    // raising this beyond it gains little.
    float shootDistance = 25.f;
    float maxFollowDistance = 40.f;
    // Seconds from death to removal. Below 1.5 the soldier would go before its death effect is
    // detached from it.
    float timeBeforeDestory = 4.f;
    std::vector<enemies::FootstepRecord> surfaceList;
    PatrolSystem patrolSystem;
    AIAttack attack;
    // A handle, since the icon is destroyed at death, ahead of the soldier itself.
    engine::Ref<engine::GameObject> behindIcon;
    IHealthCallbacks* ph = nullptr;
    Valtrik::UI::Crosshair* croshair = nullptr;
    engine::UiImage* aiHelthBar = nullptr;
    engine::Ref<engine::GameObject> target;  // what it goes for
    AIHealth* health = nullptr;
    AIFieldOfView* fieldOfView = nullptr;
    AIAnimatorHandler* animatorHandler = nullptr;
    engine::NavMeshAgent* navMeshAgent = nullptr;
    engine::AudioSource* audioSource = nullptr;
    // Looked up on the soldier only if none was assigned; switched off at death.
    engine::Collider* _collider = nullptr;
    engine::Transform* dethEffectParetn = nullptr;
    // Health at the last loss noticed by LookBehindByHit, starting from the health at start.
    float lastHealth = 0;
    // Set once the ragdoll has started and the removal is scheduled; later frames stop there.
    bool c_Bool = false;
    std::vector<std::string> aiAllParts{"swat:LeftUpLeg",    "swat:LeftLeg", "swat:RightUpLeg",
                                        "swat:RightLeg",     "swat:Spine1",  "swat:LeftArm",
                                        "swat:LeftForeArm",  "swat:Head",    "swat:RightArm",
                                        "swat:RightForeArm", "Assault Rifle"};
    // 0 means no bar sequence has been started yet, so there is nothing to stop.
    engine::SequenceHandle aiHelthBarSequence = 0;
    // Turns true when the death has been paid out, so coins and counters go up once per soldier.
    bool isHelthNotZero = false;
    float timer = 0;
    float waittime = 0.45f;

    template <class F>
    static void fields(F& f) {
        f("shootDistance", &AIBehaviour::shootDistance);
        f("maxFollowDistance", &AIBehaviour::maxFollowDistance);
        f("timeBeforeDestory", &AIBehaviour::timeBeforeDestory);
        f("surfaceList", &AIBehaviour::surfaceList);
        f("patrolSystem", &AIBehaviour::patrolSystem);
        f("attack", &AIBehaviour::attack);
        f("behindIcon", &AIBehaviour::behindIcon);
        f("aiHelthBar", &AIBehaviour::aiHelthBar);
        f("_collider", &AIBehaviour::_collider);
        f("dethEffectParetn", &AIBehaviour::dethEffectParetn);
        f("waittime", &AIBehaviour::waittime);
    }
    template <class M>
    static void methods(M& m) {
        m("setAIHelthbar", &AIBehaviour::setAIHelthbar);
    }

    // Gives null once the target has been removed, so callers must test it on each use.
    engine::Transform* Target() const { return target ? &target->transform() : nullptr; }
    AIAttack& Attack() { return attack; }
    PatrolSystem& _PatrolSystem() { return patrolSystem; }
    float ShootDistance() const { return shootDistance; }
    void setShootDistance(float v) { shootDistance = v; }
    float TimeBeforeDestory() const { return timeBeforeDestory; }

    void start() override;
    void update() override;

    void setAIHelthbar();
    virtual void AIHandler();
    virtual void LookBehindByHit();
    void StartRagdoll();
    void SetBoneKinematic(bool kinematic);
    void LootAt(const engine::Vec3& point, float damping);
    bool lineOfFire() const;
    // A soldier without a health component counts as alive and so never reaches the death steps.
    bool alive() const { return !health || health->IsAlive(); }

  private:
    engine::Sequence deathEffects();
    engine::Ref<engine::GameObject> playerObject_;
};

}  // namespace Valtrik::AI
