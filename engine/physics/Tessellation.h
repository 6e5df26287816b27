#pragma once
// Triangle meshes of the collider shapes, in the shape's own space (centred on
// the origin, Y up). Shared by mesh colliders built from primitives and the
// static-geometry export.
#include <string_view>

#include "engine/physics/StaticGeometry.h"

namespace engine {

enum class PrimitiveMesh { None, Cube, Sphere, Capsule, Cylinder, Cone, Plane, Quad };

// "Cube", "Sphere", ... (case sensitive); None for an empty or unknown name.
PrimitiveMesh primitiveMeshFromName(std::string_view name);
const char* primitiveMeshName(PrimitiveMesh mesh);

namespace tessellate {
// Each appends to out, transformed by m (local to world).
void box(TriangleSoup& out, const Mat4& m, const Vec3& halfExtents);
void sphere(TriangleSoup& out, const Mat4& m, float radius, int segments = 8, int rings = 6);
// Capsule along the local axis 0 = X, 1 = Y, 2 = Z; height includes both caps.
void capsule(TriangleSoup& out, const Mat4& m, float radius, float height, int axis = 1, int segments = 8,
             int capRings = 3);
void cylinder(TriangleSoup& out, const Mat4& m, float radius, float height, int segments = 12);
void cone(TriangleSoup& out, const Mat4& m, float radius, float height, int segments = 12);
// The unit primitives: Cube 1x1x1, Sphere r 0.5, Capsule r 0.5 h 2, Cylinder r 0.5
// h 2, Cone r 0.5 h 1, Plane 10x10 facing +Y, Quad 1x1 facing -Z.
void primitive(TriangleSoup& out, const Mat4& m, PrimitiveMesh mesh);
// Appends vertices (through m) and indices as given.
void triangles(TriangleSoup& out, const Mat4& m, const std::vector<Vec3>& vertices,
               const std::vector<uint32_t>& indices);
}  // namespace tessellate

}  // namespace engine
