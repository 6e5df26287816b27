#pragma once
// Recast bake of a triangle soup into Detour navmesh data (one tile covering
// the whole level). Inside the recast backend only.
#include <string>
#include <vector>

#include "engine/navigation/NavMeshGeometry.h"
#include "engine/navigation/NavMeshSettings.h"

namespace backends::recast {

struct BakedNavMesh {
    std::vector<unsigned char> data;  // Detour tile data, ready for dtNavMesh::init
    int polygons = 0;
    int vertices = 0;
};

// False with `error` set when the soup or settings are unusable or nothing is walkable.
bool bakeNavMesh(const engine::TriangleSoup& soup, const engine::NavMeshBuildSettings& settings,
                 BakedNavMesh& out, std::string& error);

// Area and flag of every baked polygon. The default query filter rejects
// polygons whose flags are zero, so walkable ground carries a non-zero flag.
inline constexpr unsigned char kGroundArea = 0;
inline constexpr unsigned short kWalkFlag = 0x01;

}  // namespace backends::recast
