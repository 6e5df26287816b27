// Collision shapes from collider settings, with the object's scale baked in.
#include <BulletCollision/CollisionShapes/btHeightfieldTerrainShape.h>

#include <algorithm>

#include "backends/bullet/BulletWorld.h"
#include "engine/World.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Collider.h"
#include "engine/physics/ShapeMath.h"
#include "engine/scene/GameObject.h"

namespace engine::bullet {

namespace {

// Height is the full length from tip to tip, while Bullet wants only the straight part between the
// caps. Radius 0.5 and height 2 give a cylinder of 1; height 0.8 would give -0.2 and is held at 0,
// a sphere. An axis other than 0 or 2 means Y.
std::unique_ptr<btCollisionShape> capsuleShape(float radius, float height, int axis) {
    const float cylinder = std::max(0.f, height - 2.f * radius);
    switch (axis) {
        case 0:
            return std::make_unique<btCapsuleShapeX>(radius, cylinder);
        case 2:
            return std::make_unique<btCapsuleShapeZ>(radius, cylinder);
        default:
            return std::make_unique<btCapsuleShape>(radius, cylinder);
    }
}

}  // namespace

// Fills c.shape and returns whether there is anything to collide with; on false c.shape is left as
// it was. forBody matters for meshes alone.
bool BulletPhysics::buildShape(ColliderRec& c, bool forBody) {
    Collider& col = *c.collider;
    const ShapePlacement p = shapePlacement(col);
    c.builtScale = p.scale;
    // Zero means no match with builtScale is recorded yet, so the scale is compared again after a
    // rebuild.
    c.scaleCheckedVersion = 0;
    switch (col.shape()) {
        case ColliderShape::Box: {
            const Vec3 he = boxHalfExtents(static_cast<BoxCollider&>(col), p.scale);
            // The margin is a fifth of the thinnest half extent, up to 0.04: a half extent of 0.05
            // gets 0.01, and from 0.2 upward the cap holds. setMargin keeps the outer size.
            auto box = std::make_unique<btBoxShape>(bt(he));
            // Keep the rounding margin inside thin boxes.
            box->setMargin(std::min(0.04f, 0.2f * std::min({he.x, he.y, he.z})));
            c.shape = std::move(box);
            return true;
        }
        case ColliderShape::Sphere:
            c.shape =
                std::make_unique<btSphereShape>(sphereRadius(static_cast<SphereCollider&>(col), p.scale));
            return true;
        case ColliderShape::Capsule: {
            auto& cap = static_cast<CapsuleCollider&>(col);
            float r, h;
            capsuleSize(cap, p.scale, r, h);
            c.shape = capsuleShape(r, h, cap.direction());
            return true;
        }
        case ColliderShape::Character: {
            auto& cc = static_cast<CharacterController&>(col);
            const float r = std::max(cc.radius(), 0.01f);
            // The height is raised to at least one diameter: radius 0 and height 0 become 0.01 and
            // 0.02, a tiny sphere.
            c.shape = capsuleShape(r, std::max(cc.height(), 2.f * r), 1);
            // The sizes above ignore the object's scale, so a scale of 1 is recorded as baked in.
            c.builtScale = Vec3(1);
            return true;
        }
        case ColliderShape::Mesh: {
            auto& mc = static_cast<MeshCollider&>(col);
            TriangleSoup local;
            mc.localTriangles(local);
            if (local.indices.size() < 3) {
                col.world().log().warning("MeshCollider " + col.gameObject().path() +
                                          ": no triangles (mesh \"" + mc.mesh() +
                                          "\"), it collides with nothing");
                return false;
            }
            for (Vec3& v : local.vertices) v *= p.scale;
            // Bullet's triangle mesh shape is for objects that don't move, so a body gets a hull
            // whatever the collider's convex setting says.
            if (forBody || mc.convex()) {
                if (forBody && !mc.convex())
                    col.world().log().warning("MeshCollider " + col.gameObject().path() +
                                              ": a moving body uses the mesh's convex hull");
                auto hull = std::make_unique<btConvexHullShape>();
                // False puts off the bounds update per point; the one recalcLocalAabb below then
                // covers them all.
                for (const Vec3& v : local.vertices) hull->addPoint(bt(v), false);
                hull->recalcLocalAabb();
                hull->setMargin(0.01f);
                c.shape = std::move(hull);
                return true;
            }
            auto mesh = std::make_unique<btTriangleMesh>(true, false);
            // An incomplete last triangle is dropped: 7 indices give two triangles.
            for (size_t i = 0; i + 2 < local.indices.size(); i += 3)
                mesh->addTriangle(bt(local.vertices[local.indices[i]]),
                                  bt(local.vertices[local.indices[i + 1]]),
                                  bt(local.vertices[local.indices[i + 2]]), false);
            // The shape keeps a plain pointer to the triangles, so c.mesh must live as long as it
            // does.
            c.shape = std::make_unique<btBvhTriangleMeshShape>(mesh.get(), true, true);
            c.mesh = std::move(mesh);
            return true;
        }
        case ColliderShape::Terrain: {
            auto& t = static_cast<TerrainCollider&>(col);
            int res = 0;
            // Kept in the record because the height field reads this array in place instead of
            // copying it.
            c.heights = t.heightsInMetres(res);
            c.builtScale = Vec3(1);
            if (res < 2) return false;
            auto [lo, hi] = std::minmax_element(c.heights.begin(), c.heights.end());
            // Flat ground still needs some thickness: all heights at 5 give the range 5 to 5.001.
            const float minH = *lo, maxH = std::max(*hi, *lo + 1e-3f);
            c.terrainMid = 0.5f * (minH + maxH);
            auto hf =
                std::make_unique<btHeightfieldTerrainShape>(res, res, c.heights.data(), minH, maxH, 1, false);
            // res samples span res - 1 cells, so 101 samples over 100 m lie 1 m apart. Y stays 1
            // because the heights are already in metres.
            hf->setLocalScaling(btVector3(t.size().x / float(res - 1), 1.f, t.size().z / float(res - 1)));
            c.shape = std::move(hf);
            return true;
        }
    }
    return false;
}

// Terrain ignores the object's rotation and treats its position as a corner. A 100 by 100 terrain
// at the origin with heights from 0 to 20 is placed at (50, 10, 50). terrainMid comes from
// buildShape, which has to run first.
btTransform BulletPhysics::shapeWorldTransform(const ColliderRec& c) const {
    const Collider& col = *c.collider;
    const ShapePlacement p = shapePlacement(col);
    if (col.shape() == ColliderShape::Terrain) {
        const auto& t = static_cast<const TerrainCollider&>(col);
        // Bullet centres a height field on its bounds.
        return btTransform(btQuaternion::getIdentity(),
                           bt(p.position + Vec3(t.size().x * 0.5f, c.terrainMid, t.size().z * 0.5f)));
    }
    return bt(p.position, p.rotation);
}

}  // namespace engine::bullet
