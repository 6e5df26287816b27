/*
 * Turns a requested displacement into a position change, touch flags, a measured velocity and hit
 * callbacks. The setters go through Collider's changed(), while move() hands the sweep to the
 * linked physics service, or simply translates when there is none. Flags and velocity persist
 * between moves for isGrounded() and velocity() to read.
 */
#include "engine/physics/CharacterController.h"

#include <cmath>

#include "engine/World.h"
#include "engine/scene/GameObject.h"

namespace engine {

// The game eases the capsule's height every frame; only real changes rebuild it.
void CharacterController::setRadius(float r) {
    if (radius_ == r) return;
    radius_ = r;
    changed();
}

void CharacterController::setHeight(float h) {
    if (height_ == h) return;
    height_ = h;
    changed();
}

Vec3 CharacterController::worldCenter() const {
    return transform().position() + center_;
}

CollisionFlags CharacterController::move(const Vec3& displacement) {
    if (!isActiveAndEnabled()) {
        world().log().warning("CharacterController " + gameObject().path() +
                              ": move() on an inactive controller");
        return CollisionFlags::None;
    }
    if (!std::isfinite(displacement.x) || !std::isfinite(displacement.y) || !std::isfinite(displacement.z)) {
        world().log().error("CharacterController " + gameObject().path() +
                            ": move() by a displacement that is not a number");
        return collisionFlags_;
    }
    const float dt = world().time().deltaTime;
    if (glm::length(displacement) < minMoveDistance_) {
        // The velocity drops to zero but the old flags stay, so a grounded character that asks for
        // no movement remains grounded.
        velocity_ = Vec3(0);
        return collisionFlags_;
    }
    const Vec3 before = transform().position();
    std::vector<ControllerColliderHit> hits;
    if (link_.service) {
        collisionFlags_ = link_.service->moveCharacter(*this, displacement, hits);
    } else {
        transform().translate(displacement);
        collisionFlags_ = CollisionFlags::None;
    }
    // Measured from the positions, not the request: asked for 1 unit but stopped after 0.25, with
    // dt 0.05, it gives 5 per second rather than 20.
    velocity_ = dt > 0.f ? (transform().position() - before) / dt : Vec3(0);

    // A receiver may move the controller again or add components: walk by index over a copy.
    const CollisionFlags result = collisionFlags_;
    for (const auto& hit : hits) {
        for (size_t i = 0; i < gameObject().components().size(); ++i) {
            Component* c = gameObject().components()[i].get();
            if (c->isDestroying() || !c->enabled()) continue;
            if (auto* r = dynamic_cast<ControllerHitReceiver*>(c)) r->onControllerColliderHit(hit);
        }
    }
    // The saved copy is returned because a receiver's nested move() overwrites collisionFlags_.
    return result;
}

}  // namespace engine
