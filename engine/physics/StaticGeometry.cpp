/*
 * Turns colliders into world-space triangles appended to one soup. collectStaticGeometry picks the
 * colliders that count as fixed level geometry, and appendColliderGeometry tessellates each by
 * shape, using the placement and size rules of ShapeMath so that the triangles agree with them.
 */
#include "engine/physics/StaticGeometry.h"

#include <algorithm>

#include "engine/World.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/ShapeMath.h"
#include "engine/physics/Tessellation.h"

namespace engine {

namespace {

// Lays out res by res vertices row by row along z, then two triangles per grid cell.
void appendTerrain(const TerrainCollider& t, TriangleSoup& out) {
    int res = 0;
    std::vector<float> h = t.heightsInMetres(res);
    // A grid needs at least two samples a side to form a cell, and res - 1 is a divisor below.
    if (res < 2) return;
    Vec3 o = t.origin();
    // There is one cell fewer than samples: a 100 wide terrain with res 5 has cells 25 wide.
    float cx = t.size().x / float(res - 1), cz = t.size().z / float(res - 1);
    // The soup may already hold other colliders' vertices, so indices start from its current size;
    // with base 10 and res 5, at(2, 1) is 10 + 5 + 2 = 17.
    uint32_t base = uint32_t(out.vertices.size());
    for (int z = 0; z < res; ++z)
        for (int x = 0; x < res; ++x)
            out.vertices.push_back(
                o + Vec3(float(x) * cx, h[size_t(z) * size_t(res) + size_t(x)], float(z) * cz));
    auto at = [&](int x, int z) { return base + uint32_t(z * res + x); };
    for (int z = 0; z + 1 < res; ++z)
        for (int x = 0; x + 1 < res; ++x) {
            // Split along (x+1, z)-(x, z+1), the same diagonal as the collision shape.
            out.indices.insert(out.indices.end(), {at(x, z), at(x, z + 1), at(x + 1, z)});
            // Both triangles wind so that their normals point up (+y); swapping two indices would
            // turn the ground over.
            out.indices.insert(out.indices.end(), {at(x + 1, z), at(x, z + 1), at(x + 1, z + 1)});
        }
}

}  // namespace

void appendColliderGeometry(const Collider& c, TriangleSoup& out) {
    ShapePlacement p = shapePlacement(c);
    Mat4 m = placementMatrix(p);
    switch (c.shape()) {
        case ColliderShape::Box:
            tessellate::box(out, m, boxHalfExtents(static_cast<const BoxCollider&>(c), p.scale));
            break;
        case ColliderShape::Sphere:
            tessellate::sphere(out, m, sphereRadius(static_cast<const SphereCollider&>(c), p.scale));
            break;
        case ColliderShape::Capsule: {
            const auto& cap = static_cast<const CapsuleCollider&>(c);
            float r, h;
            capsuleSize(cap, p.scale, r, h);
            tessellate::capsule(out, m, r, h, cap.direction());
            break;
        }
        case ColliderShape::Mesh: {
            TriangleSoup local;
            static_cast<const MeshCollider&>(c).localTriangles(local);
            // The matrix holds no scale, and unlike the sizes of the other shapes the mesh
            // vertices are still unscaled, so scale is multiplied in on the right to act before
            // rotation.
            tessellate::triangles(out, m * glm::scale(Mat4(1.f), p.scale), local.vertices, local.indices);
            break;
        }
        case ColliderShape::Terrain:
            appendTerrain(static_cast<const TerrainCollider&>(c), out);
            break;
        case ColliderShape::Character: {
            const auto& cc = static_cast<const CharacterController&>(c);
            // A height below twice the radius is raised to it, leaving a sphere.
            tessellate::capsule(out, m, cc.radius(), std::max(cc.height(), 2.f * cc.radius()));
            break;
        }
    }
}

TriangleSoup collectStaticGeometry(World& world, uint32_t layerMask) {
    TriangleSoup soup;
    for (Collider* c : world.findObjectsOfType<Collider>()) {
        // Triggers block nothing and characters move, so neither belongs in static geometry.
        if (!c->isActiveAndEnabled() || c->isTrigger() || c->shape() == ColliderShape::Character) continue;
        if (!inMask(layerMask, c->gameObject().layer())) continue;
        // Any body, kinematic included, is something that moves: character bones, doors. Not level geometry.
        if (c->attachedRigidbody()) continue;
        appendColliderGeometry(*c, soup);
    }
    return soup;
}

}  // namespace engine
