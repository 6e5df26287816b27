#pragma once
// Joints between a Rigidbody on this object and a connected one (or a fixed point
// in the world when connectedBody is empty). Anchors are in each body's local space.
#include "engine/core/Math.h"
#include "engine/physics/PhysicsService.h"
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"

namespace engine {

class Rigidbody;

enum class JointType { Spring, Character, Hinge, Fixed };

class Joint : public Component {
  public:
    virtual JointType type() const = 0;

    Rigidbody* connectedBody() const { return connectedBody_.get(); }
    void setConnectedBody(Rigidbody* body);
    // Where the joint sits on this body (local space).
    const Vec3& anchor() const { return anchor_; }
    void setAnchor(const Vec3& a);
    // Where it sits on the connected body (its local space; world space without
    // one). With autoConfigureConnectedAnchor it is taken from the pose the joint
    // first connects in, so the bodies keep their starting arrangement.
    const Vec3& connectedAnchor() const { return connectedAnchor_; }
    void setConnectedAnchor(const Vec3& a);
    bool autoConfigureConnectedAnchor() const { return autoConfigureConnectedAnchor_; }
    void setAutoConfigureConnectedAnchor(bool on);
    // Whether the two joined bodies still collide with each other.
    bool enableCollision() const { return enableCollision_; }
    void setEnableCollision(bool on);

    // The body this joint belongs to (the Rigidbody on the same object).
    Rigidbody* body() const;
    // World positions of the two anchor points.
    Vec3 worldAnchor() const;
    Vec3 worldConnectedAnchor() const;

    void onEnable() override;
    void onDisable() override;

    PhysicsLink& physicsLink() { return link_; }
    // The backend fills this in when it configures the anchor itself.
    void storeConnectedAnchor(const Vec3& a) { connectedAnchor_ = a; }

  protected:
    void changed();
    template <class F>
    static void jointFields(F& f) {
        f("connectedBody", &Joint::connectedBody_);
        f("anchor", &Joint::anchor_);
        f("connectedAnchor", &Joint::connectedAnchor_);
        f("autoConfigureConnectedAnchor", &Joint::autoConfigureConnectedAnchor_);
        f("enableCollision", &Joint::enableCollision_);
    }

    Ref<Rigidbody> connectedBody_;
    Vec3 anchor_{0};
    Vec3 connectedAnchor_{0};
    bool autoConfigureConnectedAnchor_ = true;
    bool enableCollision_ = false;
    PhysicsLink link_;
};

// Pulls the anchors together once they are further apart than maxDistance
// (and apart once closer than minDistance): force = spring * excess, damped by
// damper * closing speed.
class SpringJoint : public Joint {
  public:
    JointType type() const override { return JointType::Spring; }
    float spring() const { return spring_; }
    void setSpring(float s) { spring_ = s; }
    float damper() const { return damper_; }
    void setDamper(float d) { damper_ = d; }
    float minDistance() const { return minDistance_; }
    void setMinDistance(float d) { minDistance_ = d; }
    float maxDistance() const { return maxDistance_; }
    void setMaxDistance(float d) { maxDistance_ = d; }
    template <class F>
    static void fields(F& f) {
        jointFields(f);
        f("spring", &SpringJoint::spring_);
        f("damper", &SpringJoint::damper_);
        f("minDistance", &SpringJoint::minDistance_);
        f("maxDistance", &SpringJoint::maxDistance_);
    }

  private:
    float spring_ = 10.f;
    float damper_ = 0.2f;
    float minDistance_ = 0.f;
    float maxDistance_ = 0.f;
};

// A ball-and-socket joint with a twist range about axis and swing ranges about
// swingAxis (swing1) and the axis normal to both (swing2), in degrees: the joint
// of a ragdoll's shoulders, hips and neck.
class CharacterJoint : public Joint {
  public:
    JointType type() const override { return JointType::Character; }
    const Vec3& axis() const { return axis_; }
    void setAxis(const Vec3& a);
    const Vec3& swingAxis() const { return swingAxis_; }
    void setSwingAxis(const Vec3& a);
    float lowTwistLimit() const { return lowTwistLimit_; }
    float highTwistLimit() const { return highTwistLimit_; }
    void setTwistLimits(float low, float high);
    float swing1Limit() const { return swing1Limit_; }
    float swing2Limit() const { return swing2Limit_; }
    void setSwingLimits(float swing1, float swing2);
    template <class F>
    static void fields(F& f) {
        jointFields(f);
        f("axis", &CharacterJoint::axis_);
        f("swingAxis", &CharacterJoint::swingAxis_);
        f("lowTwistLimit", &CharacterJoint::lowTwistLimit_);
        f("highTwistLimit", &CharacterJoint::highTwistLimit_);
        f("swing1Limit", &CharacterJoint::swing1Limit_);
        f("swing2Limit", &CharacterJoint::swing2Limit_);
    }

  private:
    Vec3 axis_{1, 0, 0};
    Vec3 swingAxis_{0, 1, 0};
    float lowTwistLimit_ = -20.f;
    float highTwistLimit_ = 70.f;
    float swing1Limit_ = 40.f;
    float swing2Limit_ = 40.f;
};

// A hinge about axis (local to this body), optionally limited to [minAngle,
// maxAngle] degrees: knees, elbows, doors.
class HingeJoint : public Joint {
  public:
    JointType type() const override { return JointType::Hinge; }
    const Vec3& axis() const { return axis_; }
    void setAxis(const Vec3& a);
    bool useLimits() const { return useLimits_; }
    float minAngle() const { return minAngle_; }
    float maxAngle() const { return maxAngle_; }
    void setLimits(bool use, float minDegrees, float maxDegrees);
    template <class F>
    static void fields(F& f) {
        jointFields(f);
        f("axis", &HingeJoint::axis_);
        f("useLimits", &HingeJoint::useLimits_);
        f("minAngle", &HingeJoint::minAngle_);
        f("maxAngle", &HingeJoint::maxAngle_);
    }

  private:
    Vec3 axis_{1, 0, 0};
    bool useLimits_ = false;
    float minAngle_ = -90.f;
    float maxAngle_ = 90.f;
};

// Holds the two bodies in their starting arrangement.
class FixedJoint : public Joint {
  public:
    JointType type() const override { return JointType::Fixed; }
    template <class F>
    static void fields(F& f) {
        jointFields(f);
    }
};

}  // namespace engine
