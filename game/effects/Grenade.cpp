/*
 * Waits out the fuse, gathers the colliders in range once, then deals with them over several
 * frames through one shared Blast. The grenade object stays until that loop ends, because the
 * sequence runs on it.
 */
#include "game/effects/Grenade.h"

#include "engine/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/render/ParticleSystem.h"
#include "engine/scene/ObjectPool.h"
#include "game/effects/Blast.h"
#include "game/effects/MeleeWeapon.h"
#include "game/player/ShakeCamera.h"

namespace Valtrik {

void Grenade::start() {
    position_ = transform().position();
    startSequence(Explode());
}

engine::Sequence Grenade::Explode() {
    co_await engine::seconds(time);
    exploded_ = true;
    std::vector<engine::Ref<engine::Collider>> inRange;
    // Held as Refs because the loop below spans frames, in which a collider may be destroyed; the
    // grenade's own object is left out.
    for (engine::Collider* c : engine::Physics::overlapSphere(position_, damageRadius))
        if (&c->gameObject() != &gameObject()) inRange.emplace_back(c);
    if (!effect.empty())
        if (auto* fx = PooledEffect::Spawn(effect, position_))
            for (auto* p : fx->getComponentsInChildren<engine::ParticleSystem>()) p->play(false);
    Blast blast(position_, damageRadius, power, damage);
    for (auto& ref : inRange) {
        engine::Collider* c = ref.get();
        // Something gone (or going) before its frame came is skipped.
        ++done_;
        if (!c || c->isDestroying() || c->gameObject().isDestroying()) continue;
        // Measured to the object's origin, not to the collider's nearest surface.
        float d = glm::length(position_ - c->gameObject().transform().position());
        if (auto* shake = ShakeCamera::_cust_instance)
            shake->AddShakeEvent(ShakeCamera::ExplosionShakeProperties(shakeRadius, d, 0.f, 0.55f));
        blast.damage(*c);
        blast.push(*c);
        // Only handled colliders cost a frame; skipped ones are counted in done_ and passed over
        // at once.
        co_await engine::nextFrame();
    }
    world().destroy(gameObject());
}

}  // namespace Valtrik
