#pragma once
// Scene queries and world settings for game code, on the current world's physics
// service. Without a service every query finds nothing.
#include <vector>

#include "engine/core/Math.h"
#include "engine/physics/PhysicsTypes.h"

namespace engine {

class Collider;
class World;

class Physics {
  public:
    // The closest collider along the ray within maxDistance. Colliders the ray
    // starts inside are not hit; mesh and terrain faces are hit from their front only.
    static bool raycast(const Vec3& origin, const Vec3& direction, float maxDistance, RaycastHit& hit,
                        LayerMask mask = kAllLayers, QueryTriggers triggers = QueryTriggers::Ignore);
    static bool raycast(const Vec3& origin, const Vec3& direction, float maxDistance = kInfinity,
                        LayerMask mask = kAllLayers, QueryTriggers triggers = QueryTriggers::Ignore);
    // Every collider along the ray, nearest first.
    static std::vector<RaycastHit> raycastAll(const Vec3& origin, const Vec3& direction,
                                              float maxDistance = kInfinity, LayerMask mask = kAllLayers,
                                              QueryTriggers triggers = QueryTriggers::Ignore);
    // The ray from one point to another.
    static bool linecast(const Vec3& from, const Vec3& to, RaycastHit& hit, LayerMask mask = kAllLayers,
                         QueryTriggers triggers = QueryTriggers::Ignore);
    static bool linecast(const Vec3& from, const Vec3& to, LayerMask mask = kAllLayers,
                         QueryTriggers triggers = QueryTriggers::Ignore);
    // A sphere swept along the ray; colliders it overlaps at the start are not hit.
    static bool sphereCast(const Vec3& origin, float radius, const Vec3& direction, float maxDistance,
                           RaycastHit& hit, LayerMask mask = kAllLayers,
                           QueryTriggers triggers = QueryTriggers::Ignore);
    // Colliders touching or inside the sphere, each once.
    static std::vector<Collider*> overlapSphere(const Vec3& center, float radius, LayerMask mask = kAllLayers,
                                                QueryTriggers triggers = QueryTriggers::Ignore);
    static bool checkSphere(const Vec3& center, float radius, LayerMask mask = kAllLayers,
                            QueryTriggers triggers = QueryTriggers::Ignore);

    static Vec3 gravity();
    static void setGravity(const Vec3& gravity);
    static void ignoreLayerCollision(int layerA, int layerB, bool ignore = true);
    static bool getIgnoreLayerCollision(int layerA, int layerB);
    // Makes queries and the next step see transforms moved since the last step.
    static void syncTransforms();

    static constexpr float kInfinity = 1e30f;
};

}  // namespace engine
