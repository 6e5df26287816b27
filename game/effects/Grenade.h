#pragma once
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"
#include "engine/sequence/Sequence.h"

namespace engine {
class Collider;
}

namespace Valtrik {

// A timed explosive. It goes off where it was when its fuse was lit, and works
// through what lies in its blast one collider per frame: a camera shake that
// grows as the collider is nearer, the blast's damage and a push.
class Grenade : public engine::Component {
  public:
    float damageRadius = 5.f;
    float shakeRadius = 10.f;
    float power = 600.f;
    int damage = 80;
    std::string effect = "MyPrefab/SmallExplosionEffect";
    float time = 3.f;

    template <class F>
    static void fields(F& f) {
        f("damageRadius", &Grenade::damageRadius);
        f("shakeRadius", &Grenade::shakeRadius);
        f("power", &Grenade::power);
        f("damage", &Grenade::damage);
        f("effect", &Grenade::effect);
        f("time", &Grenade::time);
    }
    float Radius() const { return damageRadius; }
    float ShakeRadius() const { return shakeRadius; }
    float Power() const { return power; }
    int Damage() const { return damage; }
    const std::string& Effect() const { return effect; }
    float Time() const { return time; }

    void start() override;

    bool exploded() const { return exploded_; }
    // Colliders dealt with so far (tests follow the blast frame by frame).
    int collidersDone() const { return done_; }

  private:
    engine::Sequence Explode();
    engine::Vec3 position_{0};
    bool exploded_ = false;
    int done_ = 0;
};

}  // namespace Valtrik
