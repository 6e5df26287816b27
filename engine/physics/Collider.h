#pragma once
// Collider components. A collider belongs to its GameObject: queries and
// callbacks report the object's name, tag and layer. A collider on an object
// with a Rigidbody (on itself or an ancestor) moves with that body; any other
// collider is static and follows its transform when game code moves it.
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/physics/PhysicsMaterial.h"
#include "engine/physics/PhysicsService.h"
#include "engine/physics/StaticGeometry.h"
#include "engine/physics/Tessellation.h"
#include "engine/scene/Component.h"

namespace engine {

class Rigidbody;

enum class ColliderShape { Box, Sphere, Capsule, Mesh, Terrain, Character };

class Collider : public Component {
  public:
    virtual ColliderShape shape() const = 0;

    bool isTrigger() const { return isTrigger_; }
    void setTrigger(bool trigger);
    // Offset of the shape from the object's origin, in the object's local space.
    const Vec3& center() const { return center_; }
    void setCenter(const Vec3& center);
    // Physics material name ("Wood", "Metal", "Concrete", "Dirt", "Flesh", ...).
    const std::string& material() const { return material_; }
    void setMaterial(std::string name);
    const PhysicsMaterial& physicsMaterial() const { return PhysicsMaterial::find(material_); }

    // The nearest enabled Rigidbody on this object or its ancestors, or null.
    Rigidbody* attachedRigidbody() const;

    void onEnable() override;
    void onDisable() override;

    // For the backend.
    PhysicsLink& physicsLink() { return link_; }

  protected:
    // Tells the backend the shape or its settings changed.
    void changed();
    template <class F>
    static void colliderFields(F& f) {
        f("isTrigger", &Collider::isTrigger_);
        f("center", &Collider::center_);
        f("material", &Collider::material_);
    }

    bool isTrigger_ = false;
    Vec3 center_{0};
    std::string material_ = "Default";
    PhysicsLink link_;
};

class BoxCollider : public Collider {
  public:
    ColliderShape shape() const override { return ColliderShape::Box; }
    const Vec3& size() const { return size_; }
    void setSize(const Vec3& size);
    template <class F>
    static void fields(F& f) {
        colliderFields(f);
        f("size", &BoxCollider::size_);
    }

  private:
    Vec3 size_{1};
};

class SphereCollider : public Collider {
  public:
    ColliderShape shape() const override { return ColliderShape::Sphere; }
    float radius() const { return radius_; }
    void setRadius(float radius);
    template <class F>
    static void fields(F& f) {
        colliderFields(f);
        f("radius", &SphereCollider::radius_);
    }

  private:
    float radius_ = 0.5f;
};

class CapsuleCollider : public Collider {
  public:
    ColliderShape shape() const override { return ColliderShape::Capsule; }
    float radius() const { return radius_; }
    void setRadius(float radius);
    // Total height, caps included.
    float height() const { return height_; }
    void setHeight(float height);
    // Axis of the capsule in local space: 0 = X, 1 = Y, 2 = Z.
    int direction() const { return direction_; }
    void setDirection(int axis);
    template <class F>
    static void fields(F& f) {
        colliderFields(f);
        f("radius", &CapsuleCollider::radius_);
        f("height", &CapsuleCollider::height_);
        f("direction", &CapsuleCollider::direction_);
    }

  private:
    float radius_ = 0.5f;
    float height_ = 2.f;
    int direction_ = 1;
};

// Triangles from a primitive mesh ("Cube", "Sphere", "Capsule", "Cylinder",
// "Cone", "Plane", "Quad") or from explicit vertices and indices. Static and
// kinematic mesh colliders are exact; one carried by a moving body uses the
// convex hull (as does any with convex set).
class MeshCollider : public Collider {
  public:
    ColliderShape shape() const override { return ColliderShape::Mesh; }
    const std::string& mesh() const { return mesh_; }
    void setMesh(std::string primitiveName);
    void setTriangles(std::vector<Vec3> vertices, std::vector<uint32_t> indices);
    const std::vector<Vec3>& vertices() const { return vertices_; }
    const std::vector<uint32_t>& indices() const { return indices_; }
    bool convex() const { return convex_; }
    void setConvex(bool convex);
    // The triangles in the object's local space (center applied, scale not).
    void localTriangles(TriangleSoup& out) const;
    template <class F>
    static void fields(F& f) {
        colliderFields(f);
        f("mesh", &MeshCollider::mesh_);
        f("vertices", &MeshCollider::vertices_);
        f("indices", &MeshCollider::indices_);
        f("convex", &MeshCollider::convex_);
    }

  private:
    std::string mesh_;
    std::vector<Vec3> vertices_;
    std::vector<uint32_t> indices_;
    bool convex_ = false;
};

// A height field: resolution x resolution samples (row by row along +Z, each row
// along +X) of heights in [0, 1] scaled by size.y, spanning size.x by size.z
// from the object's position toward +X and +Z. Terrain ignores rotation and scale.
class TerrainCollider : public Collider {
  public:
    ColliderShape shape() const override { return ColliderShape::Terrain; }
    int resolution() const { return resolution_; }
    const Vec3& size() const { return size_; }
    const std::vector<float>& heights() const { return heights_; }
    void setHeights(int resolution, const Vec3& size, std::vector<float> heights);
    // False (with a reason) when the samples do not match the resolution.
    bool valid(std::string* why = nullptr) const;
    // Height in metres of sample (x, z), local to the terrain; 0 when invalid.
    float sampleAt(int x, int z) const;
    // World height of the surface under a world point (clamped to the terrain's edges).
    float sampleHeight(const Vec3& worldPoint) const;
    // The samples in metres with their resolution: a flat 2 x 2 grid for invalid
    // samples, nothing when even the size is unusable.
    std::vector<float> heightsInMetres(int& resolution) const;
    // Local-space corner of the grid: the object's position plus center.
    Vec3 origin() const;
    void onEnable() override;
    template <class F>
    static void fields(F& f) {
        colliderFields(f);
        f("resolution", &TerrainCollider::resolution_);
        f("size", &TerrainCollider::size_);
        f("heights", &TerrainCollider::heights_);
    }

  private:
    int resolution_ = 2;
    Vec3 size_{100, 10, 100};
    std::vector<float> heights_{0, 0, 0, 0};
};

}  // namespace engine
