#pragma once
// A body the physics step moves. Colliders on its object and on descendants
// without a Rigidbody of their own make up its shape. A dynamic body writes its
// pose to the transform after each step; a kinematic body follows its transform.
// Setting the transform of a dynamic body teleports it.
#include <cstdint>

#include "engine/core/Math.h"
#include "engine/physics/PhysicsService.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/scene/Component.h"

namespace engine {

class Rigidbody : public Component {
  public:
    float mass() const { return mass_; }
    void setMass(float mass);
    // Linear and angular damping per second (0 = none).
    float drag() const { return drag_; }
    void setDrag(float drag);
    float angularDrag() const { return angularDrag_; }
    void setAngularDrag(float drag);
    bool useGravity() const { return useGravity_; }
    void setUseGravity(bool use);
    bool isKinematic() const { return isKinematic_; }
    void setIsKinematic(bool kinematic);
    // RigidbodyConstraints bits.
    uint32_t constraints() const { return constraints_; }
    void setConstraints(uint32_t constraints);
    // Swept collision for fast bodies (projectiles) so they do not pass through thin walls.
    bool continuousCollision() const { return continuousCollision_; }
    void setContinuousCollision(bool on);

    Vec3 velocity();
    void setVelocity(const Vec3& v);
    Vec3 angularVelocity();  // radians per second
    void setAngularVelocity(const Vec3& w);

    void addForce(const Vec3& force, ForceMode mode = ForceMode::Force);
    void addRelativeForce(const Vec3& localForce, ForceMode mode = ForceMode::Force);
    void addForceAtPosition(const Vec3& force, const Vec3& worldPoint, ForceMode mode = ForceMode::Force);
    void addTorque(const Vec3& torque, ForceMode mode = ForceMode::Force);
    // Pushes the body away from center with a force that falls linearly from
    // full at the centre to nothing at radius (radius 0: full force at any
    // distance). The direction is taken from a point upwardsModifier below the
    // centre, which lifts what the blast pushes.
    void addExplosionForce(float force, const Vec3& center, float radius, float upwardsModifier = 0.f,
                           ForceMode mode = ForceMode::Force);

    Vec3 position() const;
    Quat rotation() const;
    // Moves the body's transform; a kinematic body sweeps there during the next step.
    void movePosition(const Vec3& position);
    void moveRotation(const Quat& rotation);
    Vec3 worldCenterOfMass();

    bool isSleeping();
    void wakeUp();
    void sleep();

    void onEnable() override;
    void onDisable() override;

    template <class F>
    static void fields(F& f) {
        f("mass", &Rigidbody::mass_);
        f("drag", &Rigidbody::drag_);
        f("angularDrag", &Rigidbody::angularDrag_);
        f("useGravity", &Rigidbody::useGravity_);
        f("isKinematic", &Rigidbody::isKinematic_);
        f("constraints", &Rigidbody::constraints_);
        f("continuousCollision", &Rigidbody::continuousCollision_);
    }

    // For the backend.
    PhysicsLink& physicsLink() { return link_; }

  private:
    void changed();
    float mass_ = 1.f;
    float drag_ = 0.f;
    float angularDrag_ = 0.05f;
    bool useGravity_ = true;
    bool isKinematic_ = false;
    uint32_t constraints_ = FreezeNone;
    bool continuousCollision_ = false;
    // Kept for a world without physics.
    Vec3 velocity_{0};
    Vec3 angularVelocity_{0};
    PhysicsLink link_;
};

}  // namespace engine
