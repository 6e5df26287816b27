#pragma once
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/render/ParticleSystem.h"
#include "engine/scene/GameObject.h"
#include "game/weapons/IHealthCallbacks.h"

namespace Valtrik::AI {

// The soldier's own bullet: the guns write their damage into theirs, so a
// soldier never shares one with a gun.
struct RayBullet {
    std::string modelName = "5.56";
    std::string caliber = "5.56x45";
    std::string type = "FMJ";
    int damage = 10;
    float variance = 0.f;  // degrees, each of x and y
    int numberOfRays = 1;  // rays per shot
    template <class F>
    static void fields(F& f) {
        f("modelName", &RayBullet::modelName);
        f("caliber", &RayBullet::caliber);
        f("type", &RayBullet::type);
        f("damage", &RayBullet::damage);
        f("variance", &RayBullet::variance);
        f("numberOfRays", &RayBullet::numberOfRays);
    }
};

struct AttackSettings {
    RayBullet rayBullet;
    bool hasRayBullet = true;
    float delay = 0.5f;
    float attackImpulse = 2.f;
    float attackRange = 40.f;
    engine::AudioClipPtr attackSound;
    engine::AudioClipPtr emptySound;
    template <class F>
    static void fields(F& f) {
        f("rayBullet", &AttackSettings::rayBullet);
        f("hasRayBullet", &AttackSettings::hasRayBullet);
        f("delay", &AttackSettings::delay);
        f("attackImpulse", &AttackSettings::attackImpulse);
        f("attackRange", &AttackSettings::attackRange);
        f("attackSound", &AttackSettings::attackSound);
        f("emptySound", &AttackSettings::emptySound);
    }
};

// The soldier's weapon: hit-scan shots at a fixed rate and a close hit.
class AIAttack {
  public:
    engine::Transform* attackPoint = nullptr;
    AttackSettings shoot;
    AttackSettings melee;
    engine::ParticleSystem* muzzleFlash = nullptr;
    engine::ParticleSystem* cartridgeEjection = nullptr;
    IHealthCallbacks* ph = nullptr;
    engine::AudioSource* audioSource = nullptr;
    std::vector<float> s_Delay{0, 0};
    int shotsFired = 0;  // volleys, for the HUD-less tests and the bot

    template <class F>
    static void fields(F& f) {
        f("attackPoint", &AIAttack::attackPoint);
        f("shoot", &AIAttack::shoot);
        f("melee", &AIAttack::melee);
        f("muzzleFlash", &AIAttack::muzzleFlash);
        f("cartridgeEjection", &AIAttack::cartridgeEjection);
    }

    virtual ~AIAttack() = default;
    void Initialize(engine::AudioSource* source);
    virtual void Shoot(const engine::Vec3& point);
    virtual void Impact(const engine::Vec3& point);
    // Counts d down by the frame time; at 0 it starts over from reset and answers yes.
    virtual bool Delay(float& d, float reset);
    virtual void SendDamage(const engine::RaycastHit& hit, int damage);
    virtual void AttackParticleEffect();

  private:
    void fire(AttackSettings& s, const engine::Vec3& point, int rays, bool playerEffect);
};

}  // namespace Valtrik::AI
