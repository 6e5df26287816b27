// Joints: Bullet constraints for character, hinge and fixed joints; springs are
// forces we apply before each step.
#include <BulletDynamics/ConstraintSolver/btConeTwistConstraint.h>
#include <BulletDynamics/ConstraintSolver/btFixedConstraint.h>
#include <BulletDynamics/ConstraintSolver/btHingeConstraint.h>

#include <algorithm>
#include <cmath>

#include "backends/bullet/BulletWorld.h"
#include "engine/physics/Joints.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/GameObject.h"

namespace engine::bullet {

namespace {

float radians(float degrees) {
    return degrees * 3.14159265358979f / 180.f;
}

// A right-handed basis whose first column is `primary` and whose second is as
// close to `secondary` as the first allows.
btMatrix3x3 basisFrom(const Vec3& primary, const Vec3& secondary) {
    Vec3 x = glm::length(primary) > 1e-6f ? glm::normalize(primary) : Vec3(1, 0, 0);
    Vec3 y = secondary - x * glm::dot(secondary, x);
    if (glm::length(y) < 1e-4f) y = std::abs(x.y) < 0.9f ? Vec3(0, 1, 0) - x * x.y : Vec3(1, 0, 0) - x * x.x;
    y = glm::normalize(y);
    Vec3 z = glm::cross(x, y);
    return btMatrix3x3(x.x, y.x, z.x, x.y, y.y, z.y, x.z, y.z, z.z);
}

}  // namespace

void BulletPhysics::destroyConstraint(JointRec& j) {
    if (j.constraint) {
        world_->removeConstraint(j.constraint.get());
        j.constraint.reset();
    }
}

void BulletPhysics::rebuildJoint(JointRec& j) {
    destroyConstraint(j);
    j.dirty = false;
    Joint& joint = *j.joint;
    if (!j.a || !j.a->inWorld || j.a == j.b) return;
    if (joint.connectedBody() && (!j.b || !j.b->inWorld)) return;  // wait for the other body
    if (!joint.connectedBody() && j.lostBody) return;              // it was destroyed: broken
    j.lostBody = false;
    btRigidBody& A = *j.a->body;
    btRigidBody& B = j.b ? *j.b->body : btTypedConstraint::getFixedBody();
    // Poses as game code left them: the bodies themselves may not have caught up yet.
    const btTransform ta = bt(j.a->transform->position(), j.a->transform->rotation());
    const btTransform tb =
        j.b ? bt(j.b->transform->position(), j.b->transform->rotation()) : btTransform::getIdentity();

    Vec3 axis(0), swing(0);
    if (joint.type() == JointType::Character) {
        axis = static_cast<CharacterJoint&>(joint).axis();
        swing = static_cast<CharacterJoint&>(joint).swingAxis();
    } else if (joint.type() == JointType::Hinge) {
        axis = static_cast<HingeJoint&>(joint).axis();
    }
    Rigidbody* other = joint.connectedBody();
    if (!j.framesValid || j.framesBody != other || j.framesAnchor != joint.anchor() || j.framesAxis != axis ||
        j.framesSwing != swing) {
        const Vec3 anchorWorld = joint.worldAnchor();
        Vec3 connectedWorld;
        if (joint.autoConfigureConnectedAnchor()) {
            // Connect where the bodies are now.
            connectedWorld = anchorWorld;
            joint.storeConnectedAnchor(other ? other->transform().inverseTransformPoint(anchorWorld)
                                             : anchorWorld);
        } else {
            connectedWorld = joint.worldConnectedAnchor();
        }
        const Quat rot = joint.transform().rotation();
        btMatrix3x3 basis;
        switch (joint.type()) {
            case JointType::Character:
                basis = basisFrom(rot * axis, rot * swing);
                break;
            case JointType::Hinge:
                // Bullet hinges turn about the frame's Z axis.
                basis = basisFrom(rot * axis, rot * Vec3(0, 1, 0)) *
                        btMatrix3x3(0, 0, 1, 1, 0, 0, 0, 1, 0);  // columns (y, z, axis)
                break;
            default:
                basis = btMatrix3x3(bt(rot));
                break;
        }
        // The same world frame seen from each body: the pose now is the joint's rest pose.
        j.frameA = ta.inverse() * btTransform(basis, bt(anchorWorld));
        j.frameB = tb.inverse() * btTransform(basis, bt(connectedWorld));
        j.framesValid = true;
        j.framesBody = other;
        j.framesAnchor = joint.anchor();
        j.framesAxis = axis;
        j.framesSwing = swing;
    }
    j.anchorA = j.frameA.getOrigin();
    j.anchorB = j.frameB.getOrigin();
    if (joint.type() == JointType::Spring) return;
    btTransform frameA = j.frameA;
    const btTransform& frameB = j.frameB;

    std::unique_ptr<btTypedConstraint> c;
    switch (joint.type()) {
        case JointType::Character: {
            auto& cj = static_cast<CharacterJoint&>(joint);
            // Bullet's twist range is symmetric: centre it on the wanted range by
            // turning this body's frame about the twist axis.
            const float mid = radians(0.5f * (cj.lowTwistLimit() + cj.highTwistLimit()));
            const float span =
                std::max(radians(0.5f * (cj.highTwistLimit() - cj.lowTwistLimit())), radians(1.f));
            frameA.setBasis(frameA.getBasis() * btMatrix3x3(btQuaternion(btVector3(1, 0, 0), -mid)));
            auto cone = std::make_unique<btConeTwistConstraint>(A, B, frameA, frameB);
            // Bullet's first swing span turns about the frame's Z (our swing2), the second about Y (swing1).
            cone->setLimit(std::max(radians(cj.swing2Limit()), radians(1.f)),
                           std::max(radians(cj.swing1Limit()), radians(1.f)), span);
            c = std::move(cone);
            break;
        }
        case JointType::Hinge: {
            auto& hj = static_cast<HingeJoint&>(joint);
            auto hinge = std::make_unique<btHingeConstraint>(A, B, frameA, frameB, false);
            if (hj.useLimits()) hinge->setLimit(radians(hj.minAngle()), radians(hj.maxAngle()));
            c = std::move(hinge);
            break;
        }
        case JointType::Fixed:
            c = std::make_unique<btFixedConstraint>(A, B, frameA, frameB);
            break;
        case JointType::Spring:
            return;
    }
    world_->addConstraint(c.get(), !joint.enableCollision());
    j.constraint = std::move(c);
}

void BulletPhysics::refreshConstraintEnables() {
    // Between two bodies that do not simulate (a living character's bones) a
    // constraint has nothing to solve.
    for (auto& j : joints_)
        if (j->constraint) j->constraint->setEnabled((j->a && j->a->dynamic()) || (j->b && j->b->dynamic()));
}

void BulletPhysics::applySprings(float dt) {
    for (auto& jr : joints_) {
        JointRec& j = *jr;
        if (j.joint->type() != JointType::Spring || !j.a || !j.a->inWorld) continue;
        if (j.joint->connectedBody() && (!j.b || !j.b->inWorld)) continue;
        if (!j.framesValid || (!j.b && j.lostBody)) continue;
        const bool aDyn = j.a->dynamic();
        const bool bDyn = j.b && j.b->dynamic();
        if (!aDyn && !bDyn) continue;
        btRigidBody& A = *j.a->body;
        btRigidBody* B = j.b ? j.b->body.get() : nullptr;
        const btVector3 pa = A.getWorldTransform() * j.anchorA;
        const btVector3 pb = B ? B->getWorldTransform() * j.anchorB : j.anchorB;
        const btVector3 d = pb - pa;
        const float dist = d.length();
        if (dist < 1e-6f) continue;
        const auto& s = static_cast<const SpringJoint&>(*j.joint);
        float excess;
        if (dist > s.maxDistance())
            excess = dist - s.maxDistance();
        else if (dist < s.minDistance())
            excess = dist - s.minDistance();
        else
            continue;
        const btVector3 dir = d / dist;
        const btVector3 va = A.getVelocityInLocalPoint(pa - A.getCenterOfMassPosition());
        const btVector3 vb =
            B ? B->getVelocityInLocalPoint(pb - B->getCenterOfMassPosition()) : btVector3(0, 0, 0);
        const float closing = (vb - va).dot(dir);
        const float invMass = (aDyn ? A.getInvMass() : 0.f) + (bDyn ? B->getInvMass() : 0.f);
        if (invMass <= 0.f) continue;
        // An explicit spring stiffer than the step can carry would explode; cap it.
        const float mEff = 1.f / invMass;
        const float k = std::min(std::max(s.spring(), 0.f), mEff / (dt * dt));
        const float c = std::min(std::max(s.damper(), 0.f), mEff / dt);
        const btVector3 f = dir * (k * excess + c * closing);
        if (aDyn) {
            A.applyForce(f, pa - A.getCenterOfMassPosition());
            A.activate(true);
        }
        if (bDyn) {
            B->applyForce(-f, pb - B->getCenterOfMassPosition());
            B->activate(true);
        }
    }
}

}  // namespace engine::bullet
