#pragma once
// What an explosion does to one collider in its range, shared by rockets and
// grenades: each living health receiver takes the blast's damage once, however
// many of its colliders are in range (a dead one takes nothing), and each rigid
// body is pushed once, dead or alive.
#include <vector>

#include "engine/core/Math.h"

namespace engine {
class Collider;
class Rigidbody;
}  // namespace engine

namespace Valtrik {

class IHealthCallbacks;

class Blast {
  public:
    Blast(const engine::Vec3& center, float radius, float power, int damage)
        : center_(center), radius_(radius), power_(power), damage_(damage) {}

    // The receiver of a collider: the nearest on its object or its ancestors.
    static IHealthCallbacks* receiverOf(engine::Collider& collider);
    // Direct damage, at most once per receiver and only while it lives; true when dealt.
    bool damage(engine::Collider& collider);
    // The explosion force on the collider's body (once per body), lifted by 3.
    bool push(engine::Collider& collider);

    const engine::Vec3& center() const { return center_; }
    float radius() const { return radius_; }
    int receiversDamaged() const { return int(damaged_.size()); }

    static constexpr float kUpwardsModifier = 3.f;

  private:
    engine::Vec3 center_;
    float radius_, power_;
    int damage_;
    std::vector<const IHealthCallbacks*> damaged_;
    std::vector<const engine::Rigidbody*> pushed_;
};

}  // namespace Valtrik
