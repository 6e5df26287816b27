#pragma once
// The physics service: the interface the physics components and the queries talk
// to. The Bullet backend (backends/bullet) implements it; NullPhysics is its
// do-nothing twin. No physics library type appears here.
#include <vector>

#include "engine/core/Math.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/services/Service.h"

namespace engine {

class World;
class Collider;
class Rigidbody;
class CharacterController;
class Joint;
class PhysicsService;

// Backend-owned state of one registered component. Engine code only carries it.
class PhysicsHandle {
  public:
    virtual ~PhysicsHandle() = default;
};

// How a component is registered: with which service, under which handle. The
// service clears both when it lets the component go (or is itself destroyed).
struct PhysicsLink {
    PhysicsService* service = nullptr;
    PhysicsHandle* handle = nullptr;
    bool registered() const { return service != nullptr; }
};

class PhysicsService : public Service {
  public:
    const char* name() const override { return "Physics"; }
    // Registers the physics components that are already enabled in the world.
    void attach(World& world) override;

    virtual Vec3 gravity() const = 0;
    virtual void setGravity(const Vec3& gravity) = 0;
    // The layer collision matrix: whether colliders of the two layers touch (and
    // trigger). Every pair collides by default.
    virtual void setLayerCollision(int layerA, int layerB, bool collide) = 0;
    virtual bool layersCollide(int layerA, int layerB) const = 0;

    // Queries see the scene as it is at the moment of the call.
    virtual bool raycast(const Vec3& origin, const Vec3& direction, float maxDistance, RaycastHit& hit,
                         LayerMask mask, QueryTriggers triggers) = 0;
    virtual std::vector<RaycastHit> raycastAll(const Vec3& origin, const Vec3& direction, float maxDistance,
                                               LayerMask mask, QueryTriggers triggers) = 0;
    virtual bool sphereCast(const Vec3& origin, float radius, const Vec3& direction, float maxDistance,
                            RaycastHit& hit, LayerMask mask, QueryTriggers triggers) = 0;
    virtual std::vector<Collider*> overlapSphere(const Vec3& center, float radius, LayerMask mask,
                                                 QueryTriggers triggers) = 0;
    virtual bool checkSphere(const Vec3& center, float radius, LayerMask mask, QueryTriggers triggers) = 0;
    // Brings the physics world up to date with moved transforms (queries do it themselves).
    virtual void syncTransforms() = 0;

    // Component registration (from onEnable / onDisable / setters).
    virtual void addCollider(Collider& c) = 0;
    virtual void removeCollider(Collider& c) = 0;
    virtual void colliderChanged(Collider& c) = 0;
    virtual void addRigidbody(Rigidbody& rb) = 0;
    virtual void removeRigidbody(Rigidbody& rb) = 0;
    virtual void rigidbodyChanged(Rigidbody& rb) = 0;
    virtual void addJoint(Joint& j) = 0;
    virtual void removeJoint(Joint& j) = 0;
    virtual void jointChanged(Joint& j) = 0;

    // Rigidbody state.
    virtual Vec3 velocity(Rigidbody& rb) = 0;
    virtual void setVelocity(Rigidbody& rb, const Vec3& v) = 0;
    virtual Vec3 angularVelocity(Rigidbody& rb) = 0;
    virtual void setAngularVelocity(Rigidbody& rb, const Vec3& w) = 0;
    // A force (in the given mode) at a world point, or through the centre of mass when atPoint is null.
    virtual void addForce(Rigidbody& rb, const Vec3& force, const Vec3* atPoint, ForceMode mode) = 0;
    virtual void addTorque(Rigidbody& rb, const Vec3& torque, ForceMode mode) = 0;
    virtual Vec3 worldCenterOfMass(Rigidbody& rb) = 0;
    virtual bool isSleeping(Rigidbody& rb) = 0;
    virtual void wakeUp(Rigidbody& rb) = 0;
    virtual void sleep(Rigidbody& rb) = 0;

    // Moves a character capsule by a displacement, sliding along what it meets;
    // appends what it touched to hits.
    virtual CollisionFlags moveCharacter(CharacterController& controller, const Vec3& displacement,
                                         std::vector<ControllerColliderHit>& hits) = 0;
};

// The world's physics service, or null when none is set.
PhysicsService* physics(World& world);

}  // namespace engine
