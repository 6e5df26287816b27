/*
 * Stores joint settings and passes each change to the physics service the joint is linked to.
 * Enabling offers the joint to the world's service and disabling withdraws it through link_; in
 * between, the setters here call changed() even when the value is the same.
 */
#include "engine/physics/Joints.h"

#include "engine/World.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/GameObject.h"

namespace engine {

void Joint::changed() {
    if (link_.service) link_.service->jointChanged(*this);
}

void Joint::setConnectedBody(Rigidbody* body) {
    connectedBody_ = body;
    changed();
}

void Joint::setAnchor(const Vec3& a) {
    anchor_ = a;
    changed();
}

void Joint::setConnectedAnchor(const Vec3& a) {
    connectedAnchor_ = a;
    // An explicit anchor has to switch automatic placement off to count. storeConnectedAnchor()
    // instead leaves the flag alone and notifies nobody.
    autoConfigureConnectedAnchor_ = false;
    changed();
}

void Joint::setAutoConfigureConnectedAnchor(bool on) {
    autoConfigureConnectedAnchor_ = on;
    changed();
}

void Joint::setEnableCollision(bool on) {
    enableCollision_ = on;
    changed();
}

Rigidbody* Joint::body() const {
    return gameObject().getComponent<Rigidbody>();
}

Vec3 Joint::worldAnchor() const {
    return transform().transformPoint(anchor_);
}

Vec3 Joint::worldConnectedAnchor() const {
    if (Rigidbody* other = connectedBody()) return other->transform().transformPoint(connectedAnchor_);
    return connectedAnchor_;
}

void Joint::onEnable() {
    // A missing body only draws a warning; the joint is still handed to the service.
    if (!body())
        world().log().warning("Joint " + gameObject().path() +
                              ": no Rigidbody on this object, the joint does nothing");
    if (PhysicsService* s = physics(world())) s->addJoint(*this);
}

void Joint::onDisable() {
    if (link_.service) link_.service->removeJoint(*this);
}

void CharacterJoint::setAxis(const Vec3& a) {
    axis_ = a;
    changed();
}

void CharacterJoint::setSwingAxis(const Vec3& a) {
    swingAxis_ = a;
    changed();
}

void CharacterJoint::setTwistLimits(float low, float high) {
    // The limits are put in order, so (70, -20) is stored as low -20 and high 70.
    lowTwistLimit_ = std::min(low, high);
    highTwistLimit_ = std::max(low, high);
    changed();
}

void CharacterJoint::setSwingLimits(float swing1, float swing2) {
    swing1Limit_ = swing1;
    swing2Limit_ = swing2;
    changed();
}

void HingeJoint::setAxis(const Vec3& a) {
    axis_ = a;
    changed();
}

void HingeJoint::setLimits(bool use, float minDegrees, float maxDegrees) {
    useLimits_ = use;
    // Ordered even when use is false, so the stored range is never reversed by this call.
    minAngle_ = std::min(minDegrees, maxDegrees);
    maxAngle_ = std::max(minDegrees, maxDegrees);
    changed();
}

}  // namespace engine
