/*
 * Implements the physics service without simulating anything, so callers can run against the usual
 * interface. Queries find nothing, registrations and forces are dropped, and bodies report no
 * motion. Two things do have an effect: gravity is remembered, and characters are moved straight
 * through whatever is in the way.
 */
#include "engine/physics/NullPhysics.h"

#include "engine/physics/CharacterController.h"
#include "engine/physics/PhysicsService.h"
#include "engine/scene/GameObject.h"

namespace engine {

namespace {

class NullPhysics final : public PhysicsService {
  public:
    const char* name() const override { return "NullPhysics"; }
    void attach(World&) override {}

    Vec3 gravity() const override { return gravity_; }
    void setGravity(const Vec3& g) override { gravity_ = g; }
    void setLayerCollision(int, int, bool) override {}
    // Stays true even for a pair that setLayerCollision() was told to separate, since that call
    // stores nothing.
    bool layersCollide(int, int) const override { return true; }

    // The hit is left untouched, so callers may read it only after a true result.
    bool raycast(const Vec3&, const Vec3&, float, RaycastHit&, LayerMask, QueryTriggers) override {
        return false;
    }
    std::vector<RaycastHit> raycastAll(const Vec3&, const Vec3&, float, LayerMask, QueryTriggers) override {
        return {};
    }
    bool sphereCast(const Vec3&, float, const Vec3&, float, RaycastHit&, LayerMask, QueryTriggers) override {
        return false;
    }
    std::vector<Collider*> overlapSphere(const Vec3&, float, LayerMask, QueryTriggers) override { return {}; }
    bool checkSphere(const Vec3&, float, LayerMask, QueryTriggers) override { return false; }
    void syncTransforms() override {}

    // The collider's link is not filled in here, so this service does not make itself the target
    // of later changed() calls.
    void addCollider(Collider&) override {}
    void removeCollider(Collider&) override {}
    void colliderChanged(Collider&) override {}
    void addRigidbody(Rigidbody&) override {}
    void removeRigidbody(Rigidbody&) override {}
    void rigidbodyChanged(Rigidbody&) override {}
    void addJoint(Joint&) override {}
    void removeJoint(Joint&) override {}
    void jointChanged(Joint&) override {}

    // Zero even straight after setVelocity(), which keeps nothing.
    Vec3 velocity(Rigidbody&) override { return Vec3(0); }
    void setVelocity(Rigidbody&, const Vec3&) override {}
    Vec3 angularVelocity(Rigidbody&) override { return Vec3(0); }
    void setAngularVelocity(Rigidbody&, const Vec3&) override {}
    void addForce(Rigidbody&, const Vec3&, const Vec3*, ForceMode) override {}
    void addTorque(Rigidbody&, const Vec3&, ForceMode) override {}
    // This is the world origin, wherever the body stands.
    Vec3 worldCenterOfMass(Rigidbody&) override { return Vec3(0); }
    bool isSleeping(Rigidbody&) override { return true; }
    void wakeUp(Rigidbody&) override {}
    void sleep(Rigidbody&) override {}

    CollisionFlags moveCharacter(CharacterController& c, const Vec3& d,
                                 std::vector<ControllerColliderHit>&) override {
        // The whole displacement is applied and no hits are added. With None as the result,
        // isGrounded() is false after such a move.
        c.transform().translate(d);
        return CollisionFlags::None;
    }

  private:
    Vec3 gravity_{0, -9.81f, 0};
};

}  // namespace

// The class is local to this file, so other code obtains one here and sees it only as a Service.
std::unique_ptr<Service> makeNullPhysics() {
    return std::make_unique<NullPhysics>();
}

}  // namespace engine
