/*
 * Handles close-combat strikes and, separately, effect copies that time their own removal. A
 * strike applies damage, then knockback, then the surface mark; an effect restarts its particles,
 * sound and timer each time it is enabled.
 */
#include "game/effects/MeleeWeapon.h"

#include "engine/World.h"
#include "engine/audio/AudioSource.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/ParticleSystem.h"
#include "engine/scene/ObjectPool.h"
#include "game/core/Constants.h"
#include "game/core/Prefs.h"
#include "game/weapons/IHealthCallbacks.h"

namespace Valtrik {

void MeleeWeapon::start() {
    audioSource = gameObject().getComponent<engine::AudioSource>();
}

void MeleeWeapon::onCollisionEnter(const engine::Collision& collision) {
    engine::GameObject* struck = collision.gameObject;
    if (!struck || struck->isDestroying()) return;
    // Looks on the struck object alone, not its ancestors, unlike Blast::receiverOf().
    if (auto* h = struck->getComponent<IHealthCallbacks>()) h->TakeDamage(damage);
    // The knockback follows the struck object's own backward direction, wherever the blow came
    // from; kinematic bodies are left out.
    if (auto* body = struck->getComponent<engine::Rigidbody>(); body && !body->isKinematic())
        body->addForce(-struck->transform().forward() * force, engine::ForceMode::Impulse);
    Decal::Instantiate(weaponHitSurface, collision, collision.point, audioSource);
}

void PooledEffect::onEnable() {
    for (auto* p : gameObject().getComponentsInChildren<engine::ParticleSystem>()) p->play(false);
    if (sound && prefs().getInt(Keys::sound) == 1)
        if (auto* source = gameObject().getComponent<engine::AudioSource>()) source->playOneShot(sound);
    // fromPool_ is read when the timer fires, so it does not matter whether onTakenFromPool() runs
    // before or after onEnable().
    invoke(
        "giveBack",
        [this] {
            if (fromPool_)
                engine::ObjectPool::release(gameObject());
            else
                world().destroy(gameObject());
        },
        lifeTime);
}

engine::GameObject* PooledEffect::Spawn(const std::string& path, const engine::Vec3& position) {
    // With eight copies out, a ninth blast reuses the oldest one.
    auto& pool = engine::ObjectPool::obtain(
        engine::world(), path,
        {.capacity = kPoolCapacity, .whenFull = engine::PoolFullPolicy::RecycleOldest});
    return pool.take(position, engine::Quat(1, 0, 0, 0));
}

void PooledEffect::onDisable() {
    // Without this, a timer left from an earlier use could end the next use of the same copy too
    // soon.
    cancelInvoke("giveBack");
}

}  // namespace Valtrik
