// Ray casts, sphere casts and overlaps.
#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "backends/bullet/BulletWorld.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/GameObject.h"

namespace engine::bullet {

namespace {

// Rays longer than this lose precision in float and cross any level we build.
constexpr float kMaxQueryDistance = 10000.f;

// Shared filter: triggers, layers, and which proxies a query may look at.
struct QueryFilter {
    LayerMask mask;
    QueryTriggers triggers;
    // Runs on each broadphase candidate before any shape is tested. A body passes here without a
    // layer check, because its children may sit on different layers; acceptsChild settles that
    // once the child that was hit is known. A lone collider is judged on the spot, by trigger role
    // and by layer. An object with no record is refused.
    bool accepts(const btCollisionObject* o) const {
        const ObjectRec* r = BulletPhysics::recOf(o);
        if (!r) return false;
        // A bone its rig has not brought up to date lies where the query cannot reach it.
        if (r->kind == ObjectRec::Kind::Body) return !static_cast<const BodyRec*>(r)->stale;
        const auto* c = static_cast<const ColliderRec*>(r);
        if (c->role == Role::Trigger && triggers == QueryTriggers::Ignore) return false;
        return inMask(mask, c->collider->gameObject().layer());
    }
    // Second stage of the filter, applied to what resolve returned. It takes null, so callers can
    // pass that result straight in.
    bool acceptsChild(const ColliderRec* c) const {
        return c && inMask(mask, c->collider->gameObject().layer());
    }
};

// Scales direction to unit length so that query distances are in world units: (0, 0, 5) becomes
// (0, 0, 1). Returns false and leaves out untouched for a zero, tiny, infinite or NaN direction.
// The negated comparison is what catches NaN.
bool normalise(const Vec3& direction, Vec3& out) {
    const float len = glm::length(direction);
    if (!(len > 1e-12f) || !std::isfinite(len)) return false;
    out = direction / len;
    return true;
}

// Brings the distance into 0 to 10000. Negative and NaN distances give 0, which callers treat as a
// miss, and infinity gives 10000, so the end point of the ray stays finite.
float clampDistance(float maxDistance) {
    if (!(maxDistance > 0.f)) return 0.f;
    return std::min(maxDistance, kMaxQueryDistance);
}

// The index goes to resolve as a child index. Without shape info it is -1, which makes resolve
// pick a body's child by position instead.
int childIndexOf(const btCollisionWorld::LocalShapeInfo* info) {
    return info ? info->m_triangleIndex : -1;
}

// What the closest-hit and the all-hits rays share: the filter, and turning a
// raw result into our collider and a world-space normal.
struct FilteredRay : btCollisionWorld::RayResultCallback {
    FilteredRay(const BulletPhysics& p, const btVector3& from, const btVector3& to, QueryFilter f)
        : physics(p), from(from), to(to), filter(f) {
        // Triangles met from behind give no hit, so a ray that starts inside a mesh can leave it
        // unnoticed.
        m_flags = btTriangleRaycastCallback::kF_FilterBackfaces;
    }
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return filter.accepts(static_cast<const btCollisionObject*>(proxy->m_clientObject));
    }
    // The collider r hit, or null when the filter refuses it; normal gets the world normal.
    ColliderRec* accept(const btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace,
                        btVector3& normal) const {
        // The fraction runs from 0 at from to 1 at to: on a ray from x = 0 to x = 50, a fraction
        // of 0.2 is the point x = 10.
        const btVector3 point = from.lerp(to, r.m_hitFraction);
        ColliderRec* c = physics.resolve(r.m_collisionObject, childIndexOf(r.m_localShapeInfo), point);
        if (!filter.acceptsChild(c)) return nullptr;
        // Bullet says per hit which space the normal is in. A local one is only rotated by the
        // object's basis, since a direction must not pick up its position.
        normal = normalInWorldSpace
                     ? r.m_hitNormalLocal
                     : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        return c;
    }
    const BulletPhysics& physics;
    btVector3 from, to;
    QueryFilter filter;
};

// Keeps the nearest accepted hit by shrinking m_closestHitFraction, which Bullet uses to cut off
// anything farther along the ray.
struct ClosestRay final : FilteredRay {
    using FilteredRay::FilteredRay;
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
        btVector3 n;
        ColliderRec* c = accept(r, normalInWorldSpace, n);
        // Returning the old fraction leaves the ray's reach as it was, so a refused collider does
        // not hide an accepted one behind it.
        if (!c) return m_closestHitFraction;
        m_closestHitFraction = r.m_hitFraction;
        m_collisionObject = r.m_collisionObject;
        hit = c;
        normal = n;
        return r.m_hitFraction;
    }
    ColliderRec* hit = nullptr;
    btVector3 normal{0, 0, 0};
};

// Collects hits in the order Bullet reports them, which is not by distance, and one collider can
// appear several times. raycastAll sorts and thins the list.
struct AllRay final : FilteredRay {
    struct Hit {
        ColliderRec* c;
        float fraction;
        btVector3 normal;
    };
    using FilteredRay::FilteredRay;
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
        btVector3 n;
        ColliderRec* c = accept(r, normalInWorldSpace, n);
        if (!c) return m_closestHitFraction;
        m_collisionObject = r.m_collisionObject;
        hits.push_back({c, r.m_hitFraction, n});
        return m_closestHitFraction;  // keep going: every hit counts
    }
    std::vector<Hit> hits;
};

// The sweep's counterpart of ClosestRay: each accepted hit shortens the remaining sweep, and a
// refused one leaves it unchanged.
struct ClosestSweep final : btCollisionWorld::ConvexResultCallback {
    ClosestSweep(const BulletPhysics& p, QueryFilter f) : physics(p), filter(f) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return filter.accepts(static_cast<const btCollisionObject*>(proxy->m_clientObject));
    }
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
        // A shape the sphere already overlaps at its start is not a hit.
        if (r.m_hitFraction <= 1e-6f) return m_closestHitFraction;
        // Despite its name, m_hitPointLocal holds a world-space point for sweeps, so it goes to
        // resolve and into the result without a transform.
        ColliderRec* c =
            physics.resolve(r.m_hitCollisionObject, childIndexOf(r.m_localShapeInfo), r.m_hitPointLocal);
        if (!filter.acceptsChild(c)) return m_closestHitFraction;
        m_closestHitFraction = r.m_hitFraction;
        hit = c;
        point = r.m_hitPointLocal;
        normal = normalInWorldSpace
                     ? r.m_hitNormalLocal
                     : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        return r.m_hitFraction;
    }
    const BulletPhysics& physics;
    QueryFilter filter;
    ColliderRec* hit = nullptr;
    btVector3 point{0, 0, 0}, normal{0, 0, 0};
};

// Gathers each collider touching the probe once. Contacts arrive per point, so the same collider
// can be reported repeatedly; its stamp tells whether this query already has it.
struct Overlap final : btCollisionWorld::ContactResultCallback {
    Overlap(const BulletPhysics& p, const btCollisionObject* probe, QueryFilter f, uint32_t stamp,
            bool firstOnly)
        : physics(p), probe(probe), filter(f), stamp(stamp), firstOnly(firstOnly) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        // With firstOnly set, one find is enough and later candidates are skipped. The pair being
        // tested at that moment may still add more, so found can hold more than one entry.
        if (firstOnly && !found.empty()) return false;
        return filter.accepts(static_cast<const btCollisionObject*>(proxy->m_clientObject));
    }
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int index0,
                             const btCollisionObjectWrapper* w1, int, int index1) override {
        // Bullet also reports pairs that are close but still apart, with a positive distance. Up
        // to 0.001 counts as touching.
        if (cp.getDistance() > 1e-3f) return 0;
        // The probe can arrive on either side of the pair. The object, point and child index must
        // all come from the other side, or resolve would look up the probe itself.
        const bool otherIs1 = w0->getCollisionObject() == probe;
        const btCollisionObject* other = otherIs1 ? w1->getCollisionObject() : w0->getCollisionObject();
        const btVector3 point = otherIs1 ? cp.getPositionWorldOnB() : cp.getPositionWorldOnA();
        ColliderRec* c = physics.resolve(other, otherIs1 ? index1 : index0, point);
        if (!filter.acceptsChild(c) || c->stamp == stamp) return 0;
        c->stamp = stamp;
        found.push_back(c->collider);
        return 0;
    }
    const BulletPhysics& physics;
    const btCollisionObject* probe;
    QueryFilter filter;
    uint32_t stamp;
    bool firstOnly;
    std::vector<Collider*> found;
};

}  // namespace

// Turns the object Bullet hit into one of our colliders. A collider with its own object is
// returned directly; for a body, a valid childIndex picks the child, and otherwise the point, in
// world space, decides. Null means no record or a body without children, and callers pass it on to
// the filter.
ColliderRec* BulletPhysics::resolve(const btCollisionObject* object, int childIndex,
                                    const btVector3& point) const {
    ObjectRec* r = recOf(object);
    if (!r) return nullptr;
    if (r->kind == ObjectRec::Kind::Collider) return static_cast<ColliderRec*>(r);
    auto* b = static_cast<BodyRec*>(r);
    if (b->children.empty()) return nullptr;
    if (childIndex >= 0 && childIndex < int(b->children.size())) return b->children[size_t(childIndex)];
    // No usable index: the child whose bounds are nearest the point.
    ColliderRec* best = nullptr;
    float bestDist = std::numeric_limits<float>::max();
    const btTransform& bodyT = object->getWorldTransform();
    for (size_t i = 0; i < b->children.size(); ++i) {
        btVector3 mn, mx;
        // The child transform is relative to the body, so it is combined with the body's to get
        // bounds in world space, where the point is.
        b->children[i]->shape->getAabb(bodyT * b->compound->getChildTransform(int(i)), mn, mx);
        const btVector3 q(std::clamp(point.x(), mn.x(), mx.x()), std::clamp(point.y(), mn.y(), mx.y()),
                          std::clamp(point.z(), mn.z(), mx.z()));
        const float d = (q - point).length2();
        // A point inside a child's bounds has distance 0. When bounds overlap, the strict
        // comparison keeps the child with the lowest index.
        if (d < bestDist) {
            bestDist = d;
            best = b->children[i];
        }
    }
    return best;
}

// Fills every field of out. A collider without a body gives a null rigidbody, and a zero-length
// normal stays zero instead of being divided by its length.
void BulletPhysics::fillHit(RaycastHit& out, ColliderRec& c, const btVector3& point, const btVector3& normal,
                            float distance) const {
    out.collider = c.collider;
    out.gameObject = &c.collider->gameObject();
    out.rigidbody = c.body ? c.body->rb : nullptr;
    out.point = toVec(point);
    const float len = normal.length();
    out.normal = len > 0.f ? toVec(normal / len) : Vec3(0);
    out.distance = distance;
}

// Returns false and leaves hit untouched when the direction or distance is unusable or nothing is
// hit.
bool BulletPhysics::raycast(const Vec3& origin, const Vec3& direction, float maxDistance, RaycastHit& hit,
                            LayerMask mask, QueryTriggers triggers) {
    Vec3 dir;
    const float len = clampDistance(maxDistance);
    if (!normalise(direction, dir) || len <= 0.f) return false;
    const btVector3 from = bt(origin), to = bt(origin + dir * len);
    // Must come before the world test, because the filter refuses bodies still marked stale.
    syncFor({from, to, 0.f});
    ClosestRay cb(*this, from, to, {mask, triggers});
    world_->rayTest(from, to, cb);
    if (!cb.hit) return false;
    // The fraction is of the clamped length: 0.2 of a 50 unit ray is a distance of 10.
    fillHit(hit, *cb.hit, from.lerp(to, cb.m_closestHitFraction), cb.normal, cb.m_closestHitFraction * len);
    return true;
}

std::vector<RaycastHit> BulletPhysics::raycastAll(const Vec3& origin, const Vec3& direction,
                                                  float maxDistance, LayerMask mask, QueryTriggers triggers) {
    std::vector<RaycastHit> out;
    Vec3 dir;
    const float len = clampDistance(maxDistance);
    if (!normalise(direction, dir) || len <= 0.f) return out;
    const btVector3 from = bt(origin), to = bt(origin + dir * len);
    syncFor({from, to, 0.f});
    AllRay cb(*this, from, to, {mask, triggers});
    world_->rayTest(from, to, cb);
    // One hit per collider (the nearest), nearest first, ties by registration order.
    std::sort(cb.hits.begin(), cb.hits.end(), [](const AllRay::Hit& x, const AllRay::Hit& y) {
        return x.fraction != y.fraction ? x.fraction < y.fraction : x.c->id < y.c->id;
    });
    // A fresh number marks colliders as seen without clearing old marks. Overlap queries draw from
    // the same counter, so their marks are not mistaken for this query's. The sort has to come
    // first: with hits at 0.2 and 0.6 on one collider, the first one met, 0.2, is kept.
    const uint32_t stamp = ++stamp_;
    for (const auto& h : cb.hits) {
        if (h.c->stamp == stamp) continue;
        h.c->stamp = stamp;
        RaycastHit r;
        fillHit(r, *h.c, from.lerp(to, h.fraction), h.normal, h.fraction * len);
        out.push_back(r);
    }
    return out;
}

bool BulletPhysics::sphereCast(const Vec3& origin, float radius, const Vec3& direction, float maxDistance,
                               RaycastHit& hit, LayerMask mask, QueryTriggers triggers) {
    // A zero, negative or NaN radius turns the query into a plain ray.
    if (!(radius > 0.f)) return raycast(origin, direction, maxDistance, hit, mask, triggers);
    Vec3 dir;
    const float len = clampDistance(maxDistance);
    if (!normalise(direction, dir) || len <= 0.f) return false;
    syncFor({bt(origin), bt(origin + dir * len), radius});
    btSphereShape sphere(radius);
    const btTransform from(btQuaternion::getIdentity(), bt(origin));
    const btTransform to(btQuaternion::getIdentity(), bt(origin + dir * len));
    ClosestSweep cb(*this, {mask, triggers});
    world_->convexSweepTest(&sphere, from, to, cb);
    if (!cb.hit) return false;
    // The distance is how far the sphere's centre travelled, not how far the contact point is from
    // origin. With radius 1 and a wall met head-on 5 units away, it is 4.
    fillHit(hit, *cb.hit, cb.point, cb.normal, cb.m_closestHitFraction * len);
    return true;
}

std::vector<Collider*> BulletPhysics::overlapSphere(const Vec3& center, float radius, LayerMask mask,
                                                    QueryTriggers triggers) {
    if (!(radius > 0.f) || !std::isfinite(radius)) return {};
    syncFor({bt(center), bt(center), radius});
    btSphereShape sphere(radius);
    btCollisionObject probe;
    probe.setCollisionShape(&sphere);
    // contactTest derives the probe's bounds from its shape and transform, so both are set before
    // the call. The probe is never added to the world.
    probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), bt(center)));
    Overlap cb(*this, &probe, {mask, triggers}, ++stamp_, false);
    world_->contactTest(&probe, cb);
    // found is a member of cb, not a local, so without the explicit move the vector would be
    // copied.
    return std::move(cb.found);
}

// Same test as overlapSphere, but it stops looking at further objects after the first find, as
// only the yes or no matters.
bool BulletPhysics::checkSphere(const Vec3& center, float radius, LayerMask mask, QueryTriggers triggers) {
    if (!(radius > 0.f) || !std::isfinite(radius)) return false;
    syncFor({bt(center), bt(center), radius});
    btSphereShape sphere(radius);
    btCollisionObject probe;
    probe.setCollisionShape(&sphere);
    probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), bt(center)));
    Overlap cb(*this, &probe, {mask, triggers}, ++stamp_, true);
    world_->contactTest(&probe, cb);
    return !cb.found.empty();
}

}  // namespace engine::bullet
