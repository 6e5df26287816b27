/*
 * Static entry points that forward scene queries and physics settings to the physics service of
 * the current world. Each call looks the service up afresh through service(), so nothing is cached
 * here and a change of world takes effect on the next call. With no world or no service, queries
 * return false or an empty list and setters do nothing.
 */
#include "engine/physics/Physics.h"

#include "engine/World.h"
#include "engine/physics/PhysicsService.h"

namespace engine {

namespace {
// Null both when there is no current world and when that world has no physics service, so callers
// need only one check.
PhysicsService* service() {
    World* w = World::currentOrNull();
    return w ? physics(*w) : nullptr;
}
}  // namespace

// Without a service the && stops early and hit keeps whatever the caller had in it, so read hit
// only after a true result.
bool Physics::raycast(const Vec3& origin, const Vec3& direction, float maxDistance, RaycastHit& hit,
                      LayerMask mask, QueryTriggers triggers) {
    PhysicsService* s = service();
    return s && s->raycast(origin, direction, maxDistance, hit, mask, triggers);
}

bool Physics::raycast(const Vec3& origin, const Vec3& direction, float maxDistance, LayerMask mask,
                      QueryTriggers triggers) {
    RaycastHit hit;
    return raycast(origin, direction, maxDistance, hit, mask, triggers);
}

std::vector<RaycastHit> Physics::raycastAll(const Vec3& origin, const Vec3& direction, float maxDistance,
                                            LayerMask mask, QueryTriggers triggers) {
    PhysicsService* s = service();
    return s ? s->raycastAll(origin, direction, maxDistance, mask, triggers) : std::vector<RaycastHit>{};
}

bool Physics::linecast(const Vec3& from, const Vec3& to, RaycastHit& hit, LayerMask mask,
                       QueryTriggers triggers) {
    Vec3 d = to - from;
    float len = glm::length(d);
    // Coinciding end points have no direction, and dividing by len would give NaNs; this returns
    // before hit is written.
    if (len <= 0.f) return false;
    // The ray gets a unit direction and the segment's length as its reach: from (0,0,0) to
    // (0,3,4), len is 5 and the direction (0, 0.6, 0.8).
    return raycast(from, d / len, len, hit, mask, triggers);
}

bool Physics::linecast(const Vec3& from, const Vec3& to, LayerMask mask, QueryTriggers triggers) {
    RaycastHit hit;
    return linecast(from, to, hit, mask, triggers);
}

bool Physics::sphereCast(const Vec3& origin, float radius, const Vec3& direction, float maxDistance,
                         RaycastHit& hit, LayerMask mask, QueryTriggers triggers) {
    PhysicsService* s = service();
    return s && s->sphereCast(origin, radius, direction, maxDistance, hit, mask, triggers);
}

std::vector<Collider*> Physics::overlapSphere(const Vec3& center, float radius, LayerMask mask,
                                              QueryTriggers triggers) {
    PhysicsService* s = service();
    return s ? s->overlapSphere(center, radius, mask, triggers) : std::vector<Collider*>{};
}

bool Physics::checkSphere(const Vec3& center, float radius, LayerMask mask, QueryTriggers triggers) {
    PhysicsService* s = service();
    return s && s->checkSphere(center, radius, mask, triggers);
}

Vec3 Physics::gravity() {
    PhysicsService* s = service();
    return s ? s->gravity() : Vec3(0, -9.81f, 0);
}

void Physics::setGravity(const Vec3& gravity) {
    if (PhysicsService* s = service()) s->setGravity(gravity);
}

void Physics::ignoreLayerCollision(int layerA, int layerB, bool ignore) {
    // The service stores whether two layers collide, the opposite of ignoring, hence the negation
    // here and in getIgnoreLayerCollision.
    if (PhysicsService* s = service()) s->setLayerCollision(layerA, layerB, !ignore);
}

bool Physics::getIgnoreLayerCollision(int layerA, int layerB) {
    PhysicsService* s = service();
    return s && !s->layersCollide(layerA, layerB);
}

void Physics::syncTransforms() {
    if (PhysicsService* s = service()) s->syncTransforms();
}

}  // namespace engine
