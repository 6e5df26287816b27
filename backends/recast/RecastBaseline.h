#pragma once
// Bare Detour on a mesh baked exactly as the navigation service bakes it, with
// the same crowd tuning: the yardstick the benchmarks hold our layer against.
#include <memory>

#include "engine/navigation/NavMeshAgent.h"
#include "engine/navigation/NavMeshGeometry.h"
#include "engine/navigation/NavMeshSettings.h"

namespace backends {

class RecastBaseline {
  public:
    RecastBaseline();
    ~RecastBaseline();
    RecastBaseline(const RecastBaseline&) = delete;
    RecastBaseline& operator=(const RecastBaseline&) = delete;

    bool bake(const engine::TriangleSoup& soup, const engine::NavMeshBuildSettings& settings, int maxAgents);
    // Crowd index, or -1 when the point is not near the mesh.
    int addAgent(const engine::Vec3& position, const engine::NavMeshAgent& like);
    bool setTarget(int agent, const engine::Vec3& target);
    void updateCrowd(float dt);  // dtCrowd::update and nothing else
    engine::Vec3 agentPosition(int agent) const;
    // findNearestPoly twice, findPath, findStraightPath; the number of corners.
    int findPath(const engine::Vec3& from, const engine::Vec3& to);

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace backends
