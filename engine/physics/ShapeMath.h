#pragma once
// Where a collider's shape sits in the world and how big it is once the object's
// scale is applied: the one rule the backend builds shapes by and the
// static-geometry export tessellates by.
#include "engine/core/Math.h"

namespace engine {

class Collider;
class BoxCollider;
class SphereCollider;
class CapsuleCollider;

struct ShapePlacement {
    Vec3 position{0};  // of the shape's centre (for meshes: of the object's origin)
    Quat rotation{1, 0, 0, 0};
    Vec3 scale{1};  // absolute lossy scale
};

ShapePlacement shapePlacement(const Collider& c);
// The placement of a shape relative to another placement (a body's).
Mat4 placementMatrix(const ShapePlacement& p);

Vec3 boxHalfExtents(const BoxCollider& c, const Vec3& scale);
float sphereRadius(const SphereCollider& c, const Vec3& scale);
// Radius and total height of a capsule along its own axis.
void capsuleSize(const CapsuleCollider& c, const Vec3& scale, float& radius, float& height);

// Shapes never shrink below this, so an object scaled to nothing keeps a valid shape.
inline constexpr float kMinShapeSize = 1e-3f;

}  // namespace engine
