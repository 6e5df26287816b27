#pragma once
// A plain Bullet world with no engine around it, for benchmarks that set our
// physics layer beside the raw library calls it wraps. Not used by the game.
#include <memory>
#include <vector>

#include "engine/core/Math.h"

namespace engine::bullet {

class RawBulletScene {
  public:
    RawBulletScene();
    ~RawBulletScene();
    RawBulletScene(const RawBulletScene&) = delete;
    RawBulletScene& operator=(const RawBulletScene&) = delete;

    void addBox(const Vec3& center, const Vec3& size);
    void addSphere(const Vec3& center, float radius);
    void addCapsule(const Vec3& center, float radius, float height);

    // btCollisionWorld::rayTest with ClosestRayResultCallback.
    bool closestRay(const Vec3& from, const Vec3& to);
    // btCollisionWorld::contactTest of a sphere, collecting the objects it touches.
    size_t sphereContacts(const Vec3& center, float radius);
    // btKinematicCharacterController: one capsule, stepped with a walk direction.
    void addCharacter(const Vec3& position, float radius, float height, float stepHeight);
    void stepCharacter(const Vec3& walk, float dt);
    Vec3 characterPosition() const;

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine::bullet
