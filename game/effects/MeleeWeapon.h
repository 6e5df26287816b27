#pragma once
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/ObjectPool.h"
#include "game/weapons/Decal.h"

namespace Valtrik {

// The striking part of a close-combat weapon: what it strikes takes its damage,
// is knocked back, and shows the surface's mark and sound.
class MeleeWeapon : public engine::Component {
  public:
    int damage = 35;
    float force = 4.f;
    std::vector<DecalParams> weaponHitSurface;
    engine::AudioSource* audioSource = nullptr;

    template <class F>
    static void fields(F& f) {
        f("damage", &MeleeWeapon::damage);
        f("force", &MeleeWeapon::force);
        f("weaponHitSurface", &MeleeWeapon::weaponHitSurface);
    }
    int Damage() const { return damage; }
    float Force() const { return force; }
    engine::AudioSource* AudioSource() const { return audioSource; }

    void start() override;
    void onCollisionEnter(const engine::Collision& collision) override;
};

// An effect copy (a blast) that plays its particles and its sound when it
// appears and gives itself back to its pool, or goes, after lifeTime seconds.
class PooledEffect : public engine::Component, public engine::IPoolable {
  public:
    float lifeTime = 3.f;
    engine::AudioClipPtr sound;

    template <class F>
    static void fields(F& f) {
        f("lifeTime", &PooledEffect::lifeTime);
        f("sound", &PooledEffect::sound);
    }
    void onEnable() override;
    void onDisable() override;
    void onTakenFromPool() override { fromPool_ = true; }

    // A copy of the effect template from its pool (a few blasts at once at
    // most: past that the oldest is reused), placed with no rotation.
    static engine::GameObject* Spawn(const std::string& path, const engine::Vec3& position);
    static constexpr int kPoolCapacity = 8;

  private:
    bool fromPool_ = false;
};

}  // namespace Valtrik
