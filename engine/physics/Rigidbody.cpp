/*
 * Holds a body's settings and passes changes and forces on to the physics service it is registered
 * with. Setters store the value first and then call changed(), so the service can read the new
 * state back from the component. Registration follows onEnable and onDisable; while link_ has no
 * service, settings are still kept but forces are dropped.
 */
#include "engine/physics/Rigidbody.h"

#include <cmath>

#include "engine/World.h"
#include "engine/scene/GameObject.h"

namespace engine {

// Does nothing while unregistered; the stored fields are then simply there to be read when the
// body is registered.
void Rigidbody::changed() {
    if (link_.service) link_.service->rigidbodyChanged(*this);
}

void Rigidbody::setMass(float mass) {
    // Written as !(mass > 0) so that NaN, which fails every comparison, is rejected along with
    // zero and negatives; isfinite catches infinity.
    if (!(mass > 0.f) || !std::isfinite(mass)) {
        world().log().warning("Rigidbody " + gameObject().path() + ": mass must be positive, keeping " +
                              std::to_string(mass_));
        return;
    }
    mass_ = mass;
    changed();
}

void Rigidbody::setDrag(float drag) {
    // Negative drag becomes 0, and so does NaN, because std::max returns its first argument when
    // the comparison is false.
    drag_ = std::max(0.f, drag);
    changed();
}

void Rigidbody::setAngularDrag(float drag) {
    angularDrag_ = std::max(0.f, drag);
    changed();
}

void Rigidbody::setUseGravity(bool use) {
    if (useGravity_ == use) return;
    useGravity_ = use;
    changed();
}

void Rigidbody::setIsKinematic(bool kinematic) {
    if (isKinematic_ == kinematic) return;
    isKinematic_ = kinematic;
    changed();
}

void Rigidbody::setConstraints(uint32_t constraints) {
    if (constraints_ == constraints) return;
    constraints_ = constraints;
    changed();
}

void Rigidbody::setContinuousCollision(bool on) {
    if (continuousCollision_ == on) return;
    continuousCollision_ = on;
    changed();
}

// While registered, the service's value is the live one; velocity_ holds only the last value set
// here, not what the simulation made of it.
Vec3 Rigidbody::velocity() {
    return link_.service ? link_.service->velocity(*this) : velocity_;
}

void Rigidbody::setVelocity(const Vec3& v) {
    velocity_ = v;
    if (link_.service) link_.service->setVelocity(*this, v);
}

Vec3 Rigidbody::angularVelocity() {
    return link_.service ? link_.service->angularVelocity(*this) : angularVelocity_;
}

void Rigidbody::setAngularVelocity(const Vec3& w) {
    angularVelocity_ = w;
    if (link_.service) link_.service->setAngularVelocity(*this, w);
}

void Rigidbody::addForce(const Vec3& force, ForceMode mode) {
    if (link_.service) link_.service->addForce(*this, force, nullptr, mode);
}

void Rigidbody::addRelativeForce(const Vec3& localForce, ForceMode mode) {
    addForce(transform().rotation() * localForce, mode);
}

void Rigidbody::addForceAtPosition(const Vec3& force, const Vec3& worldPoint, ForceMode mode) {
    if (link_.service) link_.service->addForce(*this, force, &worldPoint, mode);
}

void Rigidbody::addTorque(const Vec3& torque, ForceMode mode) {
    if (link_.service) link_.service->addTorque(*this, torque, mode);
}

void Rigidbody::addExplosionForce(float force, const Vec3& center, float radius, float upwardsModifier,
                                  ForceMode mode) {
    if (!link_.service) return;
    Vec3 com = worldCenterOfMass();
    float dist = glm::length(com - center);
    // The cutoff and falloff use the distance to the real centre, not to the lowered point used
    // for the direction below.
    if (radius > 0.f && dist > radius) return;
    float falloff = radius > 0.f ? 1.f - dist / radius : 1.f;
    // With center at the origin, com (3,0,0), upwardsModifier 4, radius 6 and force 100, falloff
    // is 0.5 and dir becomes (3,4,0)/5, so the force applied is (30,40,0).
    Vec3 dir = com - (center - Vec3(0, upwardsModifier, 0));
    float len = glm::length(dir);
    // A centre of mass right on the lowered point gives no direction to normalize, so the push
    // goes straight up.
    dir = len > 1e-6f ? dir / len : Vec3(0, 1, 0);
    addForce(dir * (force * falloff), mode);
}

Vec3 Rigidbody::position() const {
    return transform().position();
}
Quat Rigidbody::rotation() const {
    return transform().rotation();
}
void Rigidbody::movePosition(const Vec3& position) {
    transform().setPosition(position);
}
void Rigidbody::moveRotation(const Quat& rotation) {
    transform().setRotation(rotation);
}

Vec3 Rigidbody::worldCenterOfMass() {
    return link_.service ? link_.service->worldCenterOfMass(*this) : transform().position();
}

bool Rigidbody::isSleeping() {
    return link_.service ? link_.service->isSleeping(*this) : true;
}
void Rigidbody::wakeUp() {
    if (link_.service) link_.service->wakeUp(*this);
}
void Rigidbody::sleep() {
    if (link_.service) link_.service->sleep(*this);
}

// If the world has no service yet, link_ stays empty and PhysicsService::attach registers the body
// later.
void Rigidbody::onEnable() {
    if (PhysicsService* s = physics(world())) s->addRigidbody(*this);
}

// Goes through link_ rather than the world's current service, so the body is released by the
// service that registered it.
void Rigidbody::onDisable() {
    if (link_.service) link_.service->removeRigidbody(*this);
}

}  // namespace engine
