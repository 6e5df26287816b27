/*
 * Applies one explosion's damage and push to colliders handed in one at a time. The two lists live
 * as long as the Blast, so one object must serve the whole explosion for the once-only rules to
 * hold.
 */
#include "game/effects/Blast.h"

#include <algorithm>

#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/GameObject.h"
#include "game/weapons/IHealthCallbacks.h"

namespace Valtrik {

IHealthCallbacks* Blast::receiverOf(engine::Collider& collider) {
    if (collider.isDestroying() || collider.gameObject().isDestroying()) return nullptr;
    return collider.gameObject().getComponentInParent<IHealthCallbacks>();
}

bool Blast::damage(engine::Collider& collider) {
    IHealthCallbacks* r = receiverOf(collider);
    if (!r || !r->IsAlive()) return false;
    // Compares receivers, not colliders: if a head and an arm lead to the same receiver, the
    // second call returns false.
    if (std::find(damaged_.begin(), damaged_.end(), r) != damaged_.end()) return false;
    damaged_.push_back(r);
    r->TakeDamage(damage_);
    return true;
}

bool Blast::push(engine::Collider& collider) {
    if (collider.isDestroying()) return false;
    engine::Rigidbody* body = collider.attachedRigidbody();
    if (!body || body->isKinematic() || body->isDestroying()) return false;
    if (std::find(pushed_.begin(), pushed_.end(), body) != pushed_.end()) return false;
    pushed_.push_back(body);
    body->addExplosionForce(power_, center_, radius_, kUpwardsModifier);
    return true;
}

}  // namespace Valtrik
