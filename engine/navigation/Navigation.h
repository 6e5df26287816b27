#pragma once
// Navmesh queries on the current world, for game code that has no agent of its
// own (spawn points, reachability checks). Without a navigation service or a
// mesh they all fail.
#include <vector>

#include "engine/navigation/NavigationService.h"

namespace engine {

class ComponentRegistry;

class Navigation {
  public:
    static bool samplePosition(const Vec3& p, float maxDistance, Vec3& out);
    static bool calculatePath(const Vec3& from, const Vec3& to, std::vector<Vec3>& corners);
    static bool raycast(const Vec3& from, const Vec3& to, NavMeshHit& hit);
};

// Makes "NavMeshAgent" known to scene files.
void registerNavigationComponents(ComponentRegistry& registry);

}  // namespace engine
