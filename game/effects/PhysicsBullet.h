#pragma once
#include <string>
#include <vector>

#include "engine/physics/PhysicsTypes.h"
#include "engine/scene/Object.h"
#include "engine/scene/ObjectPool.h"
#include "engine/sequence/Sequence.h"
#include "game/effects/UPoolObject.h"
#include "game/weapons/Decal.h"

namespace engine {
class AudioSource;
class Collider;
}  // namespace engine

namespace Valtrik {

// A projectile launched by a Physics gun. It flies under physics; its first
// collision leaves the surface's mark and sound, deals the projectile body-part
// damage and, for a rocket, explodes; then it is gone. One that hits nothing is
// parked in the game's pool when its lifetime ends.
class PhysicsBullet : public Utility::UPoolObject, public engine::IPoolable {
  public:
    int damage = 0;
    float radius = 5.f;
    float power = 500.f;
    float lifetime = 5.f;
    int numberBullet = 1;
    float variance = 0.f;
    bool destroyOnHit = true;
    std::vector<DecalParams> bulletHitEffects;
    engine::AudioSource* audioSource = nullptr;

    template <class F>
    static void fields(F& f) {
        f("damage", &PhysicsBullet::damage);
        f("radius", &PhysicsBullet::radius);
        f("power", &PhysicsBullet::power);
        f("lifetime", &PhysicsBullet::lifetime);
        f("numberBullet", &PhysicsBullet::numberBullet);
        f("variance", &PhysicsBullet::variance);
        f("destroyOnHit", &PhysicsBullet::destroyOnHit);
        f("bulletHitEffects", &PhysicsBullet::bulletHitEffects);
    }
    int Damage() const { return damage; }
    float Radius() const { return radius; }
    float Power() const { return power; }
    float Lifetime() const { return lifetime; }
    int NumberBullet() const { return numberBullet; }
    float Variance() const { return variance; }
    bool DestroyOnHit() const { return destroyOnHit; }
    engine::AudioSource* AudioSource() const { return audioSource; }

    // Every launch (the first, and each reuse from a pool) starts here.
    void onEnable() override;
    void onCollisionEnter(const engine::Collision& collision) override;
    // A rocket covers half a metre a step: the path since the last step is swept
    // too, so it cannot pass through a body thinner than that between two steps.
    void fixedUpdate() override;
    void onTakenFromPool() override { fromPool_ = true; }

    virtual void OnHitDamage(engine::Collider* collider, int damageValue);
    virtual void ExplosionForce(float explosionPower, float explosionRadius,
                                const engine::Collision& collision);
    virtual engine::Sequence LifeTime(float time);
    void giveDamageAsPerBodyPart(engine::Collider* collider);

    bool hasHit() const { return hit_; }

    // Launches one copy of the template at the pose with the impulse: a copy
    // parked in the game's pool when there is one, else one from the engine's
    // pool of that template. Copies are named "<template>(Clone)", so the rocket
    // template "Rocket" flies as "Rocket(Clone)".
    static PhysicsBullet* Launch(const std::string& templatePath, const engine::Vec3& position,
                                 const engine::Quat& rotation, const engine::Vec3& impulse,
                                 engine::GameObject* shooter = nullptr);
    // The template's projectiles per shot and their spread in degrees (1 and 0
    // when the template has no projectile component).
    static void ShotOf(const std::string& templatePath, int& numberBullet, float& variance);

    static constexpr const char* kRocketName = "Rocket(Clone)";
    static constexpr const char* kExplosionEffect = "MyPrefab/SmallExplosionEffect";

  private:
    void remove();
    bool hit_ = false;
    bool fromPool_ = false;
    engine::Ref<engine::GameObject> shooter_;  // its own capsule is not a target at launch
    engine::SequenceHandle life_ = 0;
    engine::Vec3 lastPosition_{0};
    bool swept_ = false;  // lastPosition_ holds where the previous step left it
};

}  // namespace Valtrik
