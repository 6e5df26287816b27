#pragma once
// The player's capsule. It moves only by the displacement it is given (the game
// adds gravity itself), slides along walls, climbs steps up to stepOffset,
// refuses slopes steeper than slopeLimit and keeps skinWidth away from what it
// touches. The capsule stays upright; center is an offset from the object's
// position. Components on the same object that inherit ControllerHitReceiver
// hear about everything a move ran into.
#include <vector>

#include "engine/physics/Collider.h"

namespace engine {

class CharacterController : public Collider {
  public:
    ColliderShape shape() const override { return ColliderShape::Character; }

    // Moves by displacement (world space) and reports what the move touched.
    CollisionFlags move(const Vec3& displacement);
    // Whether the last move touched ground below.
    bool isGrounded() const { return hasFlag(collisionFlags_, CollisionFlags::Below); }
    CollisionFlags collisionFlags() const { return collisionFlags_; }
    // The distance the last move actually covered, per second.
    const Vec3& velocity() const { return velocity_; }

    float radius() const { return radius_; }
    void setRadius(float r);
    float height() const { return height_; }
    void setHeight(float h);
    float stepOffset() const { return stepOffset_; }
    void setStepOffset(float s) { stepOffset_ = s; }
    float slopeLimit() const { return slopeLimit_; }  // degrees
    void setSlopeLimit(float degrees) { slopeLimit_ = degrees; }
    float skinWidth() const { return skinWidth_; }
    void setSkinWidth(float w) { skinWidth_ = w; }
    // Moves shorter than this are skipped (the flags stay as they were).
    float minMoveDistance() const { return minMoveDistance_; }
    void setMinMoveDistance(float d) { minMoveDistance_ = d; }

    // World position of the capsule's centre.
    Vec3 worldCenter() const;

    template <class F>
    static void fields(F& f) {
        f("center", &CharacterController::center_);
        f("material", &CharacterController::material_);
        f("radius", &CharacterController::radius_);
        f("height", &CharacterController::height_);
        f("stepOffset", &CharacterController::stepOffset_);
        f("slopeLimit", &CharacterController::slopeLimit_);
        f("skinWidth", &CharacterController::skinWidth_);
        f("minMoveDistance", &CharacterController::minMoveDistance_);
    }

  private:
    float radius_ = 0.5f;
    float height_ = 2.f;
    float stepOffset_ = 0.3f;
    float slopeLimit_ = 45.f;
    float skinWidth_ = 0.08f;
    float minMoveDistance_ = 0.001f;
    CollisionFlags collisionFlags_ = CollisionFlags::None;
    Vec3 velocity_{0};
    std::vector<ControllerColliderHit> hits_;
};

}  // namespace engine
