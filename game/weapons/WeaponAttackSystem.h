#pragma once
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/render/ParticleSystem.h"
#include "engine/scene/Component.h"
#include "game/weapons/RayBullet.h"
#include "game/weapons/SpreadSystem.h"

namespace engine {
class AudioSource;
class Collider;
}  // namespace engine

namespace Valtrik {

class WeaponReloadSystem;
class WeaponAnimationSystem;

enum class AttackType : int { RayCast = 0, Physics = 1 };
const std::vector<std::string>& enumNames(AttackType);

struct FireEffects {
    engine::ParticleSystem* muzzleFlash = nullptr;
    engine::ParticleSystem* cartridgeEjection = nullptr;

    template <class F>
    static void fields(F& f) {
        f("muzzleFlash", &FireEffects::muzzleFlash);
        f("cartridgeEjection", &FireEffects::cartridgeEjection);
    }
};

// Fires the gun while the fire button is held: a bullet in the magazine, no
// reload running and the cool-down over. Instant-hit guns cast a close ray as
// long as attackImpulse and, when no ray of the shot hit close, a far ray of
// attackRange from the range-end indicator with reduced damage.
class WeaponAttackSystem : public engine::Component {
  public:
    AttackType attackType = AttackType::RayCast;
    engine::GameObject* attackPoint = nullptr;
    std::string bullet;  // projectile template path, for Physics guns
    RayBulletPtr rayBullet;
    float delay = 0.1f;
    float attackImpulse = 20.f;
    float attackRange = 60.f;
    engine::AudioClipPtr attackSound;
    engine::AudioClipPtr emptySound;
    FireEffects fireEffects;
    SpreadSystem spreadSystem;

    IWeaponAnimatorCallbacks* weaponAnimatorCallbacks = nullptr;
    WeaponReloadSystem* weaponReloadSystem = nullptr;
    engine::AudioSource* audioSource = nullptr;
    engine::RaycastHit raycastHit;
    bool isAttack = false;
    float s_Delay = 0.1f;
    engine::GameObject* bulleteEndsIndicator = nullptr;
    bool isRangeAiDamage = false;

    template <class F>
    static void fields(F& f) {
        f("attackType", &WeaponAttackSystem::attackType);
        f("attackPoint", &WeaponAttackSystem::attackPoint);
        f("bullet", &WeaponAttackSystem::bullet);
        f("rayBullet", &WeaponAttackSystem::rayBullet);
        f("delay", &WeaponAttackSystem::delay);
        f("attackImpulse", &WeaponAttackSystem::attackImpulse);
        f("attackRange", &WeaponAttackSystem::attackRange);
        f("attackSound", &WeaponAttackSystem::attackSound);
        f("emptySound", &WeaponAttackSystem::emptySound);
        f("fireEffects", &WeaponAttackSystem::fireEffects);
        f("spreadSystem", &WeaponAttackSystem::spreadSystem);
    }

    AttackType W_AttackType() const { return attackType; }
    float Delay1() const { return delay; }
    float AttackImpulse() const { return attackImpulse; }
    float AttackRange() const { return attackRange; }
    // Also moves the range-end indicator when this gun is out.
    void setAttackImpulse(float value);

    void awake() override;
    void onEnable() override;
    void update() override;

    virtual void AttackBehaviour();
    virtual void RayCastAttack();
    virtual void PhysicsAttack();
    virtual void Delay();
    virtual void SendDamage(int damage);
    virtual void AttackParticleEffect();
    void giveDamageAsPerBodyPart(engine::Collider* collision, bool isOutRangeBullete);

    // Shots fired since the level started (tests and the bot read it).
    int shotsFired() const { return shots_; }

  private:
    void placeRangeIndicator();
    void showLoadedRound();
    engine::LayerMask rayMask() const;
    WeaponAnimationSystem* gunAnimation_ = nullptr;
    // A launcher's round standing out of its tube ("Model/Magazine"): seen only
    // while one is loaded or a reload brings the next one in.
    engine::GameObject* loadedRound_ = nullptr;
    int shots_ = 0;
};

}  // namespace Valtrik
