#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace engine {

class JsonValue;

// How a navmesh is baked: the walker it is made for and the voxel grid. Lengths
// in metres, the slope in degrees. A scene file sets any of these in its
// "navmesh" settings block; the rest keep these defaults.
struct NavMeshBuildSettings {
    float agentRadius = 0.4f;          // walls are kept this far away
    float agentHeight = 1.8f;          // minimum headroom
    float agentMaxClimb = 0.4f;        // highest step walked up
    float agentMaxSlope = 45.f;        // steepest walkable ground
    float cellSize = 0.2f;             // horizontal voxel size
    float cellHeight = 0.1f;           // vertical voxel size
    float regionMinSize = 8.f;         // islands smaller than this many cells (side) are dropped
    float regionMergeSize = 20.f;      // regions smaller than this many cells (side) merge into neighbours
    float edgeMaxLength = 12.f;        // longest polygon edge along walls
    float edgeMaxError = 1.3f;         // how far contours may stray from the voxel outline (cells)
    float detailSampleDistance = 6.f;  // in cells; 0 keeps the flat polygons
    float detailSampleMaxError = 1.f;  // in cell heights
    uint32_t layerMask = ~0u;          // which static colliders take part

    bool operator==(const NavMeshBuildSettings&) const = default;

    // Reads a "navmesh" block. Unknown keys and bad values are reported in
    // `problems` (one line each) and leave the default in place.
    static NavMeshBuildSettings fromJson(const JsonValue& block,
                                         std::vector<std::string>* problems = nullptr);
    // Empty when every value is usable; otherwise why not.
    std::string validate() const;
};

}  // namespace engine
