#pragma once
// Plain value types shared by the physics components, the queries and the backends.
#include <cstdint>

#include "engine/core/Math.h"

namespace engine {

class Collider;
class Rigidbody;
class GameObject;
class CharacterController;

// Bit i selects layer i (GameObject::layer()).
using LayerMask = uint32_t;
inline constexpr LayerMask kAllLayers = 0xFFFFFFFFu;
constexpr LayerMask layerBit(int layer) {
    return (layer >= 0 && layer < 32) ? (LayerMask(1) << layer) : 0u;
}
constexpr bool inMask(LayerMask mask, int layer) {
    return (mask & layerBit(layer)) != 0;
}

// Whether a query sees trigger colliders.
enum class QueryTriggers { Ignore, Collide };

// How Rigidbody::addForce interprets its vector: Force and Acceleration act over
// the next physics step, Impulse and VelocityChange at once; Acceleration and
// VelocityChange ignore the mass.
enum class ForceMode { Force, Impulse, VelocityChange, Acceleration };

// What a character move touched.
enum class CollisionFlags : uint32_t { None = 0, Sides = 1, Above = 2, Below = 4 };
constexpr CollisionFlags operator|(CollisionFlags a, CollisionFlags b) {
    return CollisionFlags(uint32_t(a) | uint32_t(b));
}
constexpr CollisionFlags operator&(CollisionFlags a, CollisionFlags b) {
    return CollisionFlags(uint32_t(a) & uint32_t(b));
}
constexpr CollisionFlags& operator|=(CollisionFlags& a, CollisionFlags b) {
    return a = a | b;
}
constexpr bool hasFlag(CollisionFlags flags, CollisionFlags f) {
    return (uint32_t(flags) & uint32_t(f)) != 0;
}

// Axes a Rigidbody may not move or turn about (world axes), combinable.
enum RigidbodyConstraints : uint32_t {
    FreezeNone = 0,
    FreezePositionX = 1 << 1,
    FreezePositionY = 1 << 2,
    FreezePositionZ = 1 << 3,
    FreezeRotationX = 1 << 4,
    FreezeRotationY = 1 << 5,
    FreezeRotationZ = 1 << 6,
    FreezePosition = FreezePositionX | FreezePositionY | FreezePositionZ,
    FreezeRotation = FreezeRotationX | FreezeRotationY | FreezeRotationZ,
    FreezeAll = FreezePosition | FreezeRotation,
};

// One hit of a ray or shape cast.
struct RaycastHit {
    Collider* collider = nullptr;
    GameObject* gameObject = nullptr;
    Rigidbody* rigidbody = nullptr;  // the collider's attached body, if any
    Vec3 point{0};
    Vec3 normal{0};
    float distance = 0.f;
};

// A new contact between two colliders, as seen by one of them: everything names
// the other side. The normal points from the other collider toward this one.
struct Collision {
    Collider* collider = nullptr;
    GameObject* gameObject = nullptr;
    Rigidbody* rigidbody = nullptr;
    Collider* thisCollider = nullptr;
    Vec3 point{0};
    Vec3 normal{0};
    Vec3 relativeVelocity{0};  // this side's velocity minus the other's, before the step
};

// What a character move ran into.
struct ControllerColliderHit {
    CharacterController* controller = nullptr;
    Collider* collider = nullptr;
    GameObject* gameObject = nullptr;
    Rigidbody* rigidbody = nullptr;
    Vec3 point{0};
    Vec3 normal{0};
    Vec3 moveDirection{0};
    float moveLength = 0.f;
};

// Components on a character's object that want its hits inherit this as well.
class ControllerHitReceiver {
  public:
    virtual ~ControllerHitReceiver() = default;
    virtual void onControllerColliderHit(const ControllerColliderHit& hit) = 0;
};

}  // namespace engine
