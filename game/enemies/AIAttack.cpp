/*
 * Runs hit-scan attacks on two countdowns, one for shots and one for the close hit. Initialize
 * must come first, because it saves the full delays that the countdowns restart from. Shoot and
 * Impact advance their countdown only when called, and once it runs out they play a sound and cast
 * rays through the same routine. A ray that meets a collider passes damage to the health found
 * from it and pushes its rigidbody.
 */
#include "game/enemies/AIAttack.h"

#include "engine/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Registry.h"
#include "game/enemies/EnemyCommon.h"

namespace Valtrik::AI {

void AIAttack::Initialize(engine::AudioSource* source) {
    audioSource = source;
    // The delay settings themselves serve as the running countdowns, so their full values are kept
    // here before the first call shortens them.
    s_Delay = {shoot.delay, melee.delay};
    if (auto* p = engine::world().findWithTag("Player")) ph = enemies::rootHealth(*p);
}

bool AIAttack::Delay(float& d, float reset) {
    d -= engine::world().time().deltaTime;
    if (d <= 0) {
        // The overshoot is dropped: with a delay of 0.5 and frames of 0.2 s, the third call
        // reaches -0.1 and restarts at 0.5.
        d = reset;
        return true;
    }
    return false;
}

void AIAttack::Shoot(const engine::Vec3& point) {
    if (!shoot.hasRayBullet || !Delay(shoot.delay, s_Delay[0])) return;
    if (enemies::soundOn() && audioSource && shoot.attackSound) audioSource->playOneShot(shoot.attackSound);
    fire(shoot, point, std::max(1, shoot.rayBullet.numberOfRays), true);
    AttackParticleEffect();
    ++shotsFired;
}

void AIAttack::Impact(const engine::Vec3& point) {
    if (!melee.hasRayBullet || !Delay(melee.delay, s_Delay[1])) return;
    if (enemies::soundOn() && audioSource && melee.attackSound) audioSource->playOneShot(melee.attackSound);
    fire(melee, point, 1, false);
}

void AIAttack::fire(AttackSettings& s, const engine::Vec3& point, int rays, bool playerEffect) {
    if (!attackPoint) return;
    engine::Quat rest = attackPoint->localRotation();
    auto& rnd = engine::world().random();
    for (int i = 0; i < rays; ++i) {
        if (rays > 1) {
            float v = s.rayBullet.variance;
            // Each tilt starts from the rest rotation, so the spread of one ray does not add to
            // the next.
            attackPoint->setLocalRotation(rest *
                                          engine::eulerDegrees({rnd.range(-v, v), rnd.range(-v, v), 0}));
        }
        engine::Vec3 from = attackPoint->position();
        engine::Vec3 dir = point - from;
        // A point on the muzzle itself gives no direction to normalize.
        if (glm::dot(dir, dir) < 1e-8f) continue;
        dir = glm::normalize(dir);
        // A spread shot leaves along the tilted muzzle, aimed at the same point.
        if (rays > 1) dir = glm::normalize(attackPoint->rotation() * glm::inverse(rest) * dir);
        engine::RaycastHit hit;
        if (!engine::Physics::raycast(from, dir, s.attackRange, hit) || !hit.collider) continue;
        if (playerEffect && hit.collider->gameObject().compareTag("Player"))
            engine::sendMessage(hit.collider->transform().root()->gameObject(), "playerDamageEffect");
        SendDamage(hit, s.rayBullet.damage);
        if (auto* rb = hit.collider->attachedRigidbody())
            rb->addForceAtPosition(attackPoint->forward() * s.attackImpulse, hit.point,
                                   engine::ForceMode::Impulse);
    }
    // Without this the last tilt would stay and become the rest rotation of the next volley.
    if (rays > 1) attackPoint->setLocalRotation(rest);
}

void AIAttack::SendDamage(const engine::RaycastHit& hit, int damage) {
    if (!hit.collider) return;
    if (attackPoint)
        enemies::killCamLooksAt(engine::world().findWithTag("Player"), attackPoint->gameObject());
    // A root without health (a wall, a crate) takes nothing.
    if (auto* h = enemies::rootHealth(hit.collider->gameObject())) h->TakeDamage(damage);
}

void AIAttack::AttackParticleEffect() {
    if (muzzleFlash) muzzleFlash->play();
    if (cartridgeEjection) cartridgeEjection->play();
}

}  // namespace Valtrik::AI
