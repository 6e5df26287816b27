/*
 * Drives an armed soldier from its first frame to its removal, with helpers for patrol, sight and
 * animation. At start the soldier gathers its sibling components, makes its bones kinematic and
 * takes the player as target. Each frame it turns its health bar and, during gameplay, either aims
 * and shoots or goes through its death steps. Two flags guard those steps: one the payout, the
 * other the ragdoll and the delayed removal. The agent plans the movement, and the animation
 * callbacks carry the body after it.
 */
#include "game/enemies/AIBehaviour.h"

#include <algorithm>
#include <cmath>

#include "engine/World.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "game/core/GameController.h"
#include "game/core/Managers.h"
#include "game/levels/LevelController.h"
#include "game/levels/TargetPanel.h"
#include "game/weapons/Crosshair.h"

namespace Valtrik::AI {

// ---- patrol ----

void PatrolSystem::Initialize(engine::Transform* walker, engine::NavMeshAgent* agent) {
    transform = walker;
    navMeshAgent = agent;
    if (points.empty()) return;
    point = patrolType == PatrolType::Sequential ? 0 : engine::world().random().range(0, int(points.size()));
}

void PatrolSystem::PatrolHandler() {
    if (points.empty()) return;
    if (patrolType == PatrolType::Random)
        RandomPatrol();
    else
        SequentialPatrol();
}

void PatrolSystem::RandomPatrol() {
    walk(true);
}
void PatrolSystem::SequentialPatrol() {
    walk(false);
}

void PatrolSystem::walk(bool random) {
    // An empty list must stop here: the clamp below would get an upper bound of -1 and the modulo
    // a zero divisor.
    if (!transform || points.empty()) return;
    // An index outside the list is pulled back in: 7 with 3 points becomes 2.
    point = std::clamp(point, 0, int(points.size()) - 1);
    engine::Transform* p = points[size_t(point)];
    if (p && glm::distance(transform->position(), p->position()) <= updatePointDistance) {
        // Only the choice is made here; the agent is sent off on the next call. In sequence the
        // last point leads to the first: with 3 points, (2 + 1) % 3 is 0.
        point =
            random ? engine::world().random().range(0, int(points.size())) : (point + 1) % int(points.size());
    } else if (p && navMeshAgent) {
        navMeshAgent->setDestination(p->position());
    }
}

// ---- field of view ----

void AIFieldOfView::start() {
    invokeRepeating(
        "FindVisibleTargets", [this] { FindVisibleTargets(); }, 0.f, 0.2f);
}

void AIFieldOfView::FindVisibleTargets() {
    visibleTargets.clear();
    engine::Vec3 eye = transform().position();
    for (auto* c : engine::Physics::overlapSphere(eye, viewRadius, targetMask)) {
        engine::GameObject& g = c->gameObject();
        // The sphere can also take in the soldier's own colliders, on itself or on its children.
        if (&g == &gameObject() || g.transform().isChildOf(&transform())) continue;
        IHealthCallbacks* h = enemies::ownHealth(g);
        if (!h || !h->IsAlive()) continue;
        engine::Vec3 to = g.transform().position() - eye;
        float len = glm::length(to);
        if (len < 1e-4f) continue;
        to /= len;
        // Rounding can push the dot product of two unit vectors just past 1, where acos gives no
        // number.
        float angle = glm::degrees(std::acos(std::clamp(glm::dot(transform().forward(), to), -1.f, 1.f)));
        // The view angle is the whole cone: 120 allows less than 60 degrees to either side of
        // forward.
        if (angle >= viewAngle / 2) continue;
        // The ray ends at the target's distance, so an obstacle behind the target does not hide
        // it.
        if (obstacleMask && engine::Physics::raycast(eye, to, len, obstacleMask)) continue;
        visibleTargets.emplace_back(&g);
    }
}

// ---- animator handler ----

void AIAnimatorHandler::awake() {
    animator = gameObject().getComponent<engine::Animator>();
    navMeshAgent = gameObject().getComponent<engine::NavMeshAgent>();
    behaviour = gameObject().getComponent<AIBehaviour>();
    smoothDeltaPosition = engine::Vec2(0);
    velocity = engine::Vec2(0);
    // The agent no longer moves the transform itself: onAnimatorMove does that later, and update
    // needs the gap between the two to work out a speed.
    if (navMeshAgent) navMeshAgent->setUpdatePosition(false);
}

void AIAnimatorHandler::update() {
    if (!navMeshAgent || !animator) return;
    float dt = world().time().deltaTime;
    engine::Vec3 delta = navMeshAgent->nextPosition() - transform().position();
    // The gap measured on the soldier's own axes, x to the right and y forward: one unit straight
    // ahead gives (0, 1).
    engine::Vec2 local(glm::dot(delta, transform().right()), glm::dot(delta, transform().forward()));
    // The weight follows the frame time: 0.03 s takes in a fifth of the new gap, 0.15 s or more
    // takes it whole.
    float w = std::min(1.f, dt / 0.15f);
    smoothDeltaPosition = glm::mix(smoothDeltaPosition, local, w);
    // On a frame of almost no length the previous velocity stays, which avoids dividing by zero.
    if (dt > 0.00001f) velocity = smoothDeltaPosition / dt;
    animator->setFloat("Speed", velocity.y);
    animator->setFloat("Direction", velocity.x);
}

void AIAnimatorHandler::onAnimatorMove(engine::Animator& a, float) {
    // Only while the controller runs: a ragdoll is left where physics puts it.
    if (!a.enabled()) return;
    if (navMeshAgent && navMeshAgent->isActiveAndEnabled())
        transform().setPosition(navMeshAgent->nextPosition());
}

void AIAnimatorHandler::onAnimatorIK(engine::Animator&) {
    engine::Transform* look = behaviour ? behaviour->Target() : nullptr;
    isAiming = look != nullptr;
    if (isAiming && inverseKinematics) {
        // Aims 1.2 above the target's origin instead of at the origin itself.
        engine::Vec3 d = look->position() + engine::Vec3(0, 1.2f, 0) - inverseKinematics->position();
        if (glm::dot(d, d) > 1e-8f) inverseKinematics->setRotation(engine::lookRotation(glm::normalize(d)));
    }
}

// ---- soldier ----

void AIBehaviour::start() {
    health = gameObject().getComponent<AIHealth>();
    fieldOfView = gameObject().getComponent<AIFieldOfView>();
    animatorHandler = gameObject().getComponent<AIAnimatorHandler>();
    navMeshAgent = gameObject().getComponent<engine::NavMeshAgent>();
    audioSource = gameObject().getComponent<engine::AudioSource>();
    if (!_collider) _collider = gameObject().getComponent<engine::Collider>();
    if (auto* p = world().findWithTag("Player")) {
        // The root is kept, not the tagged object, so health, facing and distance all refer to the
        // top of the player's hierarchy.
        playerObject_ = &p->transform().root()->gameObject();
        ph = enemies::ownHealth(*playerObject_);
    }
    croshair = world().findObjectOfType<Valtrik::UI::Crosshair>(true);
    // The patrol and the attack keep the pointers they are given, so the agent and the audio
    // source must be looked up before this.
    patrolSystem.Initialize(&transform(), navMeshAgent);
    attack.Initialize(audioSource);
    // While alive the bones follow the animation and not physics; StartRagdoll reverses this.
    SetBoneKinematic(true);
    if (behindIcon) behindIcon->setActive(false);
    if (health) lastHealth = float(health->Health());
    if (aiHelthBar) aiHelthBar->setFillAmount(1.f);
    if (auto* frame = enemies::barFrame(aiHelthBar)) frame->setActive(false);
    if (playerObject_) {
        enemies::faceAt(transform(), playerObject_->transform().position());
        target = playerObject_.get();
    }
}

void AIBehaviour::update() {
    if (aiHelthBar && playerObject_)
        if (auto* frame = enemies::barFrame(aiHelthBar))
            if (auto* holder = frame->transform().parent()) {
                engine::Vec3 d = playerObject_->transform().position() - holder->position();
                if (glm::dot(d, d) > 1e-8f) holder->setRotation(engine::lookRotation(glm::normalize(-d)));
            }
    AIHandler();
}

void AIBehaviour::AIHandler() {
    GameController* gc = need<GameController>();
    // Outside gameplay everything below waits, the death steps included.
    if (!gc || gc->_gamestate != GameState::Gameplay) return;
    if (target) LootAt(target->transform().position(), 3.f);
    if (alive()) {
        engine::Animator* anim = animatorHandler ? animatorHandler->animator : nullptr;
        // The distance is tested first, so the ray is cast only for a target within range.
        bool engaged =
            target &&
            glm::distance(transform().position(), target->transform().position()) <= shootDistance &&
            lineOfFire();
        if (anim) anim->setBool("Aim", engaged);
        if (engaged) {
            LootAt(target->transform().position(), 3.f);
            if (navMeshAgent) navMeshAgent->setIsStopped(true);
            // Shoot does not report whether its countdown ran out, so a changed volley count is
            // what sets off the animation, once per volley.
            int before = attack.shotsFired;
            attack.Shoot(target->transform().position() + engine::Vec3(0, 0.2f, 0));
            if (anim && attack.shotsFired != before) anim->setTrigger("Fire");
        }
        return;
    }
    // The object outlives its death by the removal delay and keeps updating, so finished death
    // steps must not run again.
    if (c_Bool) return;
    if (!isHelthNotZero) {
        GameController::addCoin(1);
        LevelController* lc = need<LevelController>();
        if (lc) lc->earnGoldInLevel += 1;
        startSequence(deathEffects());
        if (lc) lc->AIShootCount += 1;
        if (auto* panel = need<TargetPanel>()) panel->setAchievedAICount();
        isHelthNotZero = true;
        // Comes last, so the win check runs with this death already in the counters.
        if (lc) lc->checkGameWin();
    }
    // The agent and the collider go off before the bones are released, so neither steers nor
    // blocks the falling body.
    if (navMeshAgent) navMeshAgent->setEnabled(false);
    if (_collider) _collider->setEnabled(false);
    StartRagdoll();
    world().destroy(gameObject(), timeBeforeDestory);
    c_Bool = true;
}

bool AIBehaviour::lineOfFire() const {
    if (!attack.attackPoint || !target) return false;
    engine::Vec3 from = attack.attackPoint->position();
    engine::Vec3 dir = target->transform().position() - from;
    if (glm::dot(dir, dir) < 1e-8f) return false;
    engine::RaycastHit hit;
    if (!engine::Physics::raycast(from, glm::normalize(dir), attack.shoot.attackRange, hit) || !hit.collider)
        return false;
    // Only the first collider on the ray counts, so anything in between holds fire. The tag must
    // be on that collider's own object.
    return hit.collider->gameObject().compareTag("Player");
}

void AIBehaviour::LootAt(const engine::Vec3& point, float damping) {
    enemies::lootAt(transform(), point, damping, world().time().deltaTime);
}

void AIBehaviour::LookBehindByHit() {
    if (!health) return;
    if (float(health->Health()) < lastHealth) {
        LootAt(-transform().forward() * 2.f, 3.f);
        // Lowering the mark makes one loss of health give one turning step, not one on every call.
        lastHealth = float(health->Health());
    }
}

void AIBehaviour::SetBoneKinematic(bool kinematic) {
    for (auto* rb : gameObject().getComponentsInChildren<engine::Rigidbody>(true))
        rb->setIsKinematic(kinematic);
}

void AIBehaviour::StartRagdoll() {
    // The animator stops first; left running, it would go on posing the bones that physics is
    // about to move.
    if (auto* a = gameObject().getComponent<engine::Animator>()) a->setEnabled(false);
    SetBoneKinematic(false);
}

void AIBehaviour::setAIHelthbar() {
    // A bar sequence still under way is stopped, so two of them never drive the same bar.
    if (aiHelthBarSequence) stopSequence(aiHelthBarSequence);
    // Full is fixed at 100: a health of 65 fills 0.65 of the bar.
    float fill = health ? float(health->Health()) / 100.f : 0.f;
    aiHelthBarSequence = startSequence(enemies::healthBar(aiHelthBar, fill, [this] { return alive(); }));
}

engine::Sequence AIBehaviour::deathEffects() {
    if (behindIcon) world().destroy(*behindIcon);
    engine::Ref<engine::GameObject> fx =
        enemies::createDeathEffect(world(), dethEffectParetn ? dethEffectParetn : &transform());
    // The effect hangs on the soldier for 1.5 s and is then detached to outlast it. The handle is
    // tested afterwards because the effect may be gone by then.
    co_await engine::seconds(1.5f);
    if (fx) fx->transform().setParent(nullptr, true);
}

}  // namespace Valtrik::AI
