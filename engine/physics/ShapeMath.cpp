/*
 * Works out where a collider's shape sits and how large it is after object scale. Callers take a
 * placement first, then hand its scale to the size functions, which expect it non-negative, as
 * shapePlacement makes it.
 */
#include "engine/physics/ShapeMath.h"

#include <algorithm>
#include <cmath>

#include "engine/physics/CharacterController.h"
#include "engine/physics/Collider.h"
#include "engine/scene/GameObject.h"

namespace engine {

ShapePlacement shapePlacement(const Collider& c) {
    const Transform& t = c.transform();
    ShapePlacement p;
    switch (c.shape()) {
        // Characters and terrain keep the default identity rotation and unit scale: they stay
        // upright and unscaled whatever their object does.
        case ColliderShape::Character:
            p.position = t.position() + c.center();
            return p;
        case ColliderShape::Terrain:
            p.position = t.position() + c.center();
            return p;
        case ColliderShape::Mesh:
            p.position = t.position();
            p.rotation = t.rotation();
            p.scale = glm::abs(t.lossyScale());
            return p;
        default:
            p.position = t.transformPoint(c.center());
            p.rotation = t.rotation();
            p.scale = glm::abs(t.lossyScale());
            return p;
    }
}

Mat4 placementMatrix(const ShapePlacement& p) {
    return glm::translate(Mat4(1.f), p.position) * glm::mat4_cast(p.rotation);
}

Vec3 boxHalfExtents(const BoxCollider& c, const Vec3& scale) {
    return glm::max(glm::abs(c.size()) * scale * 0.5f, Vec3(kMinShapeSize));
}

float sphereRadius(const SphereCollider& c, const Vec3& scale) {
    // The largest axis scale wins, so a non-uniformly scaled sphere stays round.
    return std::max(std::abs(c.radius()) * std::max({scale.x, scale.y, scale.z}), kMinShapeSize);
}

void capsuleSize(const CapsuleCollider& c, const Vec3& scale, float& radius, float& height) {
    int axis = std::clamp(c.direction(), 0, 2);
    float along = scale[axis];
    // For direction 1 and scale (2,3,1), along is 3 and across is max(1,2) = 2; radius 0.5 and
    // height 2 become 1 and 6.
    float across = std::max(scale[(axis + 1) % 3], scale[(axis + 2) % 3]);
    radius = std::max(std::abs(c.radius()) * across, kMinShapeSize);
    height = std::max(std::abs(c.height()) * along, 2.f * radius);
}

}  // namespace engine
