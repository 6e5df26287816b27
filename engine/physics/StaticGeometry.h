#pragma once
// World-space triangles of the scene's static colliders, for the navmesh bake.
#include <cstdint>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

class World;
class Collider;

struct TriangleSoup {
    std::vector<Vec3> vertices;
    std::vector<uint32_t> indices;  // three per triangle, counter-clockwise seen from outside
};

// Every enabled, non-trigger collider on an active object whose layer is in
// layerMask and that is not carried by a Rigidbody (kinematic ones move too: a
// character's bones, a door): boxes, meshes
// and terrain exactly, spheres and capsules coarsely tessellated. Character
// controllers are left out (they are characters, not level geometry). Objects
// are visited in creation order, so the same scene gives the same soup.
TriangleSoup collectStaticGeometry(World& world, uint32_t layerMask = ~0u);

// Appends one collider's triangles in world space.
void appendColliderGeometry(const Collider& collider, TriangleSoup& out);

}  // namespace engine
