#pragma once
// The triangles a navmesh is baked from: the scene's static colliders (as
// physics collects them) or a soup built by hand.
#include <cstdint>
#include <functional>
#include <vector>

#include "engine/core/Math.h"
#include "engine/physics/StaticGeometry.h"

namespace engine {

class World;

// Where a scene-load bake takes its triangles from (the static colliders by default).
using NavGeometrySource = std::function<TriangleSoup(World&, uint32_t layerMask)>;
NavGeometrySource defaultNavGeometrySource();

// Appends an axis-aligned box (all six faces) to a soup: for tests, tools and
// hand-built levels.
void appendBox(TriangleSoup& soup, const Vec3& center, const Vec3& size);
// Appends a flat rectangle at height y spanning [min.x, max.x] x [min.y, max.y] on XZ.
void appendQuad(TriangleSoup& soup, const Vec2& min, const Vec2& max, float y);

// A stable 64-bit digest of the soup's bytes (FNV-1a), for bake caches.
uint64_t hashGeometry(const TriangleSoup& soup, uint64_t seed = 14695981039346656037ull);

}  // namespace engine
