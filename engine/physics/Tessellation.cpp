/*
 * Builds triangle meshes of primitive shapes and appends them to a soup that may already hold
 * other geometry. Vertices go in through push, which applies the matrix and returns the index that
 * tri then joins into faces. Sphere, capsule, cylinder and cone only describe a profile and leave
 * the surface to lathe, while box, plane and quad place their corners directly. Built-in shapes
 * wind counter-clockwise seen from outside, so the order of the corners in a tri call matters.
 */
#include "engine/physics/Tessellation.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

constexpr float kPi = 3.14159265358979f;

// The index counts from the start of the whole soup, not of the current shape, so shapes can
// follow one another without renumbering.
uint32_t push(TriangleSoup& out, const Mat4& m, const Vec3& p) {
    out.vertices.push_back(Vec3(m * Vec4(p, 1.f)));
    return uint32_t(out.vertices.size() - 1);
}

void tri(TriangleSoup& out, uint32_t a, uint32_t b, uint32_t c) {
    out.indices.push_back(a);
    out.indices.push_back(b);
    out.indices.push_back(c);
}

// Revolves a bottom-to-top profile of (radius, y) points about Y; points with
// radius 0 become single pole vertices. Faces point away from the axis.
void lathe(TriangleSoup& out, const Mat4& m, const std::vector<Vec2>& profile, int segments) {
    segments = std::max(segments, 3);
    std::vector<std::vector<uint32_t>> rings;
    for (const Vec2& p : profile) {
        std::vector<uint32_t> ring;
        // A pole ring holds one shared vertex, so a ring's size tells the face loop below which
        // case it has.
        if (p.x <= 1e-7f) {
            ring.push_back(push(out, m, Vec3(0, p.y, 0)));
        } else {
            for (int i = 0; i < segments; ++i) {
                float a = 2.f * kPi * float(i) / float(segments);
                ring.push_back(push(out, m, Vec3(p.x * std::cos(a), p.y, p.x * std::sin(a))));
            }
        }
        rings.push_back(std::move(ring));
    }
    for (size_t k = 0; k + 1 < rings.size(); ++k) {
        const auto& lo = rings[k];
        const auto& hi = rings[k + 1];
        if (lo.size() == 1 && hi.size() == 1) continue;
        for (int i = 0; i < segments; ++i) {
            // Wraps the last segment to the first: with 12 segments, i = 11 joins vertex 11 to
            // vertex 0.
            int j = (i + 1) % segments;
            if (lo.size() == 1) {
                tri(out, lo[0], hi[i], hi[j]);
            } else if (hi.size() == 1) {
                tri(out, lo[i], hi[0], lo[j]);
            } else {
                // The quad between two full rings is split along hi[i] to lo[j]; both halves keep
                // the outward winding.
                tri(out, lo[i], hi[i], lo[j]);
                tri(out, lo[j], hi[i], hi[j]);
            }
        }
    }
}

}  // namespace

// Compares against primitiveMeshName, so the spellings live in one place. A new shape must also
// join this list, or its name gives None.
PrimitiveMesh primitiveMeshFromName(std::string_view name) {
    for (PrimitiveMesh p :
         {PrimitiveMesh::Cube, PrimitiveMesh::Sphere, PrimitiveMesh::Capsule, PrimitiveMesh::Cylinder,
          PrimitiveMesh::Cone, PrimitiveMesh::Plane, PrimitiveMesh::Quad})
        if (name == primitiveMeshName(p)) return p;
    return PrimitiveMesh::None;
}

const char* primitiveMeshName(PrimitiveMesh mesh) {
    switch (mesh) {
        case PrimitiveMesh::Cube:
            return "Cube";
        case PrimitiveMesh::Sphere:
            return "Sphere";
        case PrimitiveMesh::Capsule:
            return "Capsule";
        case PrimitiveMesh::Cylinder:
            return "Cylinder";
        case PrimitiveMesh::Cone:
            return "Cone";
        case PrimitiveMesh::Plane:
            return "Plane";
        case PrimitiveMesh::Quad:
            return "Quad";
        case PrimitiveMesh::None:
            break;
    }
    return "";
}

namespace tessellate {

void box(TriangleSoup& out, const Mat4& m, const Vec3& h) {
    uint32_t v[8];
    // Example: i = 5 is binary 101, the corner at +x, -y, +z.
    for (int i = 0; i < 8; ++i)
        v[i] = push(out, m, Vec3((i & 1) ? h.x : -h.x, (i & 2) ? h.y : -h.y, (i & 4) ? h.z : -h.z));
    // Corner bits: 1 = +x, 2 = +y, 4 = +z.
    const int faces[6][4] = {
        {1, 3, 7, 5},  // +x
        {0, 4, 6, 2},  // -x
        {2, 6, 7, 3},  // +y
        {0, 1, 5, 4},  // -y
        {4, 5, 7, 6},  // +z
        {0, 2, 3, 1},  // -z
    };
    for (auto& f : faces) {
        tri(out, v[f[0]], v[f[1]], v[f[2]]);
        tri(out, v[f[0]], v[f[2]], v[f[3]]);
    }
}

void sphere(TriangleSoup& out, const Mat4& m, float radius, int segments, int rings) {
    rings = std::max(rings, 2);
    std::vector<Vec2> profile;
    for (int k = 0; k <= rings; ++k) {
        float a = -kPi / 2 + kPi * float(k) / float(rings);
        profile.push_back({radius * std::cos(a), radius * std::sin(a)});
    }
    // The cosine of a rounded quarter turn is not exactly 0, so both ends are pinned for lathe to
    // treat them as poles.
    profile.front().x = 0;
    profile.back().x = 0;
    lathe(out, m, profile, segments);
}

void capsule(TriangleSoup& out, const Mat4& m, float radius, float height, int axis, int segments,
             int capRings) {
    capRings = std::max(capRings, 1);
    // What height leaves after both caps, halved: height 2 and radius 0.5 give 0.5. A height below
    // twice the radius gives 0, and the shape is a sphere.
    float half = std::max(0.f, height * 0.5f - radius);
    std::vector<Vec2> profile;
    for (int k = 0; k <= capRings; ++k) {
        float a = -kPi / 2 + (kPi / 2) * float(k) / float(capRings);
        profile.push_back({radius * std::cos(a), -half + radius * std::sin(a)});
    }
    // The upper cap starts at the equator again; the band between the two full-radius points, at
    // -half and +half, is the straight side.
    for (int k = 0; k <= capRings; ++k) {
        float a = (kPi / 2) * float(k) / float(capRings);
        profile.push_back({radius * std::cos(a), half + radius * std::sin(a)});
    }
    profile.front().x = 0;
    profile.back().x = 0;
    // Turn the Y-axis capsule onto the wanted axis.
    Mat4 turn(1.f);
    // The turn acts before m and is a pure rotation, so faces stay outward: +Y goes to +X here,
    // and to +Z for axis 2.
    if (axis == 0) turn = glm::mat4_cast(glm::angleAxis(-kPi / 2, Vec3(0, 0, 1)));
    if (axis == 2) turn = glm::mat4_cast(glm::angleAxis(kPi / 2, Vec3(1, 0, 0)));
    lathe(out, m * turn, profile, segments);
}

void cylinder(TriangleSoup& out, const Mat4& m, float radius, float height, int segments) {
    float h = height * 0.5f;
    // The axis points at both ends close the tube with flat caps; 16 segments give 34 vertices and
    // 64 triangles.
    lathe(out, m, {{0, -h}, {radius, -h}, {radius, h}, {0, h}}, segments);
}

void cone(TriangleSoup& out, const Mat4& m, float radius, float height, int segments) {
    float h = height * 0.5f;
    lathe(out, m, {{0, -h}, {radius, -h}, {0, h}}, segments);
}

void primitive(TriangleSoup& out, const Mat4& m, PrimitiveMesh mesh) {
    switch (mesh) {
        case PrimitiveMesh::Cube:
            box(out, m, Vec3(0.5f));
            break;
        case PrimitiveMesh::Sphere:
            sphere(out, m, 0.5f, 12, 8);
            break;
        case PrimitiveMesh::Capsule:
            capsule(out, m, 0.5f, 2.f, 1, 12, 4);
            break;
        case PrimitiveMesh::Cylinder:
            cylinder(out, m, 0.5f, 2.f, 16);
            break;
        case PrimitiveMesh::Cone:
            cone(out, m, 0.5f, 1.f, 16);
            break;
        case PrimitiveMesh::Plane: {
            uint32_t a = push(out, m, {-5, 0, -5}), b = push(out, m, {-5, 0, 5});
            uint32_t c = push(out, m, {5, 0, 5}), d = push(out, m, {5, 0, -5});
            tri(out, a, b, c);
            tri(out, a, c, d);
            break;
        }
        case PrimitiveMesh::Quad: {
            uint32_t a = push(out, m, {-0.5f, -0.5f, 0}), b = push(out, m, {0.5f, -0.5f, 0});
            uint32_t c = push(out, m, {0.5f, 0.5f, 0}), d = push(out, m, {-0.5f, 0.5f, 0});
            tri(out, a, c, b);
            tri(out, a, d, c);
            break;
        }
        case PrimitiveMesh::None:
            break;
    }
}

void triangles(TriangleSoup& out, const Mat4& m, const std::vector<Vec3>& vertices,
               const std::vector<uint32_t>& indices) {
    // Must be read before the pushes: with 8 vertices already in the soup, index 2 becomes 10.
    uint32_t base = uint32_t(out.vertices.size());
    for (const Vec3& v : vertices) push(out, m, v);
    for (size_t i = 0; i + 2 < indices.size(); i += 3) {
        // A bad index drops only its own triangle. The vertices all stay, so the other indices
        // still match.
        if (indices[i] >= vertices.size() || indices[i + 1] >= vertices.size() ||
            indices[i + 2] >= vertices.size())
            continue;
        tri(out, base + indices[i], base + indices[i + 1], base + indices[i + 2]);
    }
}

}  // namespace tessellate

}  // namespace engine
