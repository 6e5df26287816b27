/*
 * Builds the triangle soups a navmesh is baked from and computes a digest of them. Boxes and flat
 * rectangles are split into quads, and one helper turns each quad into two triangles facing a
 * given way. The shape helpers only append, so several calls can build up one soup. The digest
 * depends on the order in which the shapes were added.
 */
#include "engine/navigation/NavMeshGeometry.h"

#include <cstring>

namespace engine {

NavGeometrySource defaultNavGeometrySource() {
    return [](World& world, uint32_t layerMask) { return collectStaticGeometry(world, layerMask); };
}

namespace {

// Two triangles over a quad, wound so their face normal points along `outward`.
void addFace(TriangleSoup& soup, const Vec3& a, const Vec3& b, const Vec3& c, const Vec3& d,
             const Vec3& outward) {
    // Taken before the insert, so the new indices point at these four vertices and not at earlier
    // ones.
    auto base = uint32_t(soup.vertices.size());
    soup.vertices.insert(soup.vertices.end(), {a, b, c, d});
    // The corners must go round the quad in order, but either direction will do. For a box top, b
    // - a is +x and c - a is +x+z, so the cross product points down; against an upward `outward`
    // the dot is negative and the triangles become 0,2,1 and 0,3,2.
    bool flip = glm::dot(glm::cross(b - a, c - a), outward) < 0.f;
    const uint32_t tri[6] = {0, 1, 2, 0, 2, 3};
    for (int i = 0; i < 6; i += 3) {
        soup.indices.push_back(base + tri[i]);
        soup.indices.push_back(base + (flip ? tri[i + 2] : tri[i + 1]));
        soup.indices.push_back(base + (flip ? tri[i + 1] : tri[i + 2]));
    }
}

template <class T>
uint64_t fnv(uint64_t h, const T* data, size_t count) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(data);
    for (size_t i = 0; i < count * sizeof(T); ++i) {
        h ^= bytes[i];
        h *= 1099511628211ull;
    }
    return h;
}

}  // namespace

void appendBox(TriangleSoup& soup, const Vec3& center, const Vec3& size) {
    Vec3 lo = center - size * 0.5f, hi = center + size * 0.5f;
    auto v = [&](int x, int y, int z) { return Vec3(x ? hi.x : lo.x, y ? hi.y : lo.y, z ? hi.z : lo.z); };
    addFace(soup, v(0, 1, 0), v(1, 1, 0), v(1, 1, 1), v(0, 1, 1), {0, 1, 0});
    addFace(soup, v(0, 0, 0), v(1, 0, 0), v(1, 0, 1), v(0, 0, 1), {0, -1, 0});
    addFace(soup, v(0, 0, 0), v(0, 1, 0), v(0, 1, 1), v(0, 0, 1), {-1, 0, 0});
    addFace(soup, v(1, 0, 0), v(1, 1, 0), v(1, 1, 1), v(1, 0, 1), {1, 0, 0});
    addFace(soup, v(0, 0, 0), v(1, 0, 0), v(1, 1, 0), v(0, 1, 0), {0, 0, -1});
    addFace(soup, v(0, 0, 1), v(1, 0, 1), v(1, 1, 1), v(0, 1, 1), {0, 0, 1});
}

void appendQuad(TriangleSoup& soup, const Vec2& min, const Vec2& max, float y) {
    addFace(soup, {min.x, y, min.y}, {max.x, y, min.y}, {max.x, y, max.y}, {min.x, y, max.y}, {0, 1, 0});
}

uint64_t hashGeometry(const TriangleSoup& soup, uint64_t seed) {
    // The vertex digest seeds the index pass, so one value covers both arrays. An empty soup
    // returns the seed unchanged.
    uint64_t h = fnv(seed, soup.vertices.data(), soup.vertices.size());
    return fnv(h, soup.indices.data(), soup.indices.size());
}

}  // namespace engine
