// The character capsule's move: sweep and slide on the capsule shape, in three
// passes (up by the step height, across, down), keeping skinWidth from surfaces.
#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>

#include <algorithm>
#include <cmath>

#include "backends/bullet/BulletWorld.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/GameObject.h"

namespace engine::bullet {

namespace {

const btVector3 kUpAxis(0, 1, 0);

// What blocks a character: solid shapes on layers it collides with, never
// triggers, itself or the body that carries it.
struct CharacterFilter {
    const BulletPhysics& physics;
    const btCollisionObject* self;
    const ObjectRec* ownBody;
    int layer;
    bool blocks(const btCollisionObject* o) const {
        if (o == self) return false;
        const ObjectRec* r = BulletPhysics::recOf(o);
        if (!r || r == ownBody || r->role == Role::Trigger) return false;
        if (r->kind == ObjectRec::Kind::Body && static_cast<const BodyRec*>(r)->stale) return false;
        return physics.layersCollide(layer, r->layer);
    }
};

struct SweepHit {
    bool hit = false;
    float fraction = 1.f;
    btVector3 point{0, 0, 0};
    btVector3 normal{0, 0, 0};
    const btCollisionObject* object = nullptr;
    int child = -1;
};

struct SweepCallback final : btCollisionWorld::ConvexResultCallback {
    SweepCallback(const CharacterFilter& f, const btVector3& dir) : filter(f), dir(dir) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return filter.blocks(static_cast<const btCollisionObject*>(proxy->m_clientObject));
    }
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
        btVector3 n = normalInWorldSpace
                          ? r.m_hitNormalLocal
                          : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        // Surfaces we slide along or move away from do not stop us.
        if (n.dot(dir) >= -1e-4f) return m_closestHitFraction;
        m_closestHitFraction = r.m_hitFraction;
        result.hit = true;
        result.fraction = r.m_hitFraction;
        result.point = r.m_hitPointLocal;
        result.normal = n.safeNormalize();
        result.object = r.m_hitCollisionObject;
        result.child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        return r.m_hitFraction;
    }
    const CharacterFilter& filter;
    btVector3 dir;
    SweepHit result;
};

struct PenetrationCallback final : btCollisionWorld::ContactResultCallback {
    explicit PenetrationCallback(const CharacterFilter& f) : filter(f) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return filter.blocks(static_cast<const btCollisionObject*>(proxy->m_clientObject));
    }
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int,
                             const btCollisionObjectWrapper*, int, int) override {
        const float d = cp.getDistance();
        if (d >= -1e-4f || d >= deepest) return 0;
        deepest = d;
        // The normal points from the second object toward the first.
        push = w0->getCollisionObject() == filter.self ? cp.m_normalWorldOnB : -cp.m_normalWorldOnB;
        return 0;
    }
    const CharacterFilter& filter;
    float deepest = 0.f;
    btVector3 push{0, 0, 0};
};

struct GroundRay final : btCollisionWorld::RayResultCallback {
    explicit GroundRay(const CharacterFilter& f) : filter(f) {
        m_flags = btTriangleRaycastCallback::kF_FilterBackfaces;
    }
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return filter.blocks(static_cast<const btCollisionObject*>(proxy->m_clientObject));
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
        m_closestHitFraction = r.m_hitFraction;
        m_collisionObject = r.m_collisionObject;
        normal = normalInWorldSpace
                     ? r.m_hitNormalLocal
                     : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        return r.m_hitFraction;
    }
    const CharacterFilter& filter;
    btVector3 normal{0, 0, 0};
};

}  // namespace

class CharacterMover {
  public:
    CharacterMover(BulletPhysics& physics, ColliderRec& rec, CharacterController& cc)
        : physics_(physics),
          rec_(rec),
          cc_(cc),
          shape_(static_cast<btConvexShape*>(rec.shape.get())),
          filter_{physics, rec.object.get(), rec.body, cc.gameObject().layer()},
          skin_(std::clamp(cc.skinWidth(), 0.0005f, 0.5f)),
          slopeCos_(std::cos(std::clamp(cc.slopeLimit(), 0.f, 90.f) * 3.14159265f / 180.f)),
          halfHeight_(0.5f * std::max(cc.height(), 2.f * cc.radius())) {}

    CollisionFlags run(const Vec3& displacement, std::vector<ControllerColliderHit>& hits) {
        btVector3 start = depenetrate(bt(cc_.worldCenter()));
        const btVector3 d = bt(displacement);
        // Everything the capsule can meet on the way: its size, the step up and
        // down, the skin, with room to spare.
        physics_.syncFor(
            {start, start + d, halfHeight_ + 2.f * std::max(cc_.stepOffset(), 0.f) + skin_ + 0.25f});
        moveDir_ = d.length2() > 0 ? d.normalized() : btVector3(0, 0, 0);
        const btVector3 horizontal(d.x(), 0, d.z());
        const float step =
            (cc_.isGrounded() && horizontal.length2() > 1e-12f) ? std::max(cc_.stepOffset(), 0.f) : 0.f;
        // Step up, across and down; if that leaves us on a slope we may not
        // walk, do the move again without the step.
        Attempt a = attempt(start, d, step);
        if (!a.valid) a = attempt(start, d, 0.f);
        // Hits in order, each collider once.
        for (const auto& h : a.hits)
            if (std::none_of(hits.begin(), hits.end(),
                             [&](const ControllerColliderHit& x) { return x.collider == h.collider; }))
                hits.push_back(h);
        place(a.pos);
        return a.flags;
    }

  private:
    struct Attempt {
        btVector3 pos;
        CollisionFlags flags = CollisionFlags::None;
        std::vector<ControllerColliderHit> hits;
        bool valid = true;
    };

    SweepHit sweep(const btVector3& from, const btVector3& to) {
        const btVector3 motion = to - from;
        if (motion.length2() < 1e-14f) return {};
        SweepCallback cb(filter_, motion.normalized());
        const btTransform a(btQuaternion::getIdentity(), from), b(btQuaternion::getIdentity(), to);
        physics_.btWorld().convexSweepTest(shape_, a, b, cb, 0.f);
        return cb.result;
    }

    // Pushes the capsule out of anything that moved into it since the last move.
    btVector3 depenetrate(btVector3 p) {
        for (int i = 0; i < 4; ++i) {
            physics_.syncFor({p, p, halfHeight_ + skin_ + 0.05f});
            rec_.object->setWorldTransform(btTransform(btQuaternion::getIdentity(), p));
            PenetrationCallback cb(filter_);
            physics_.btWorld().contactTest(rec_.object.get(), cb);
            if (cb.deepest >= 0.f) break;
            p += cb.push * (-cb.deepest + 1e-3f);
        }
        return p;
    }

    void record(Attempt& a, const SweepHit& h) {
        ColliderRec* c = physics_.resolve(h.object, h.child, h.point);
        if (!c) return;
        ControllerColliderHit hit;
        hit.controller = &cc_;
        hit.collider = c->collider;
        hit.gameObject = &c->collider->gameObject();
        hit.rigidbody = c->body ? c->body->rb : nullptr;
        hit.point = toVec(h.point);
        hit.normal = toVec(h.normal);
        hit.moveDirection = toVec(moveDir_);
        hit.moveLength = (a.pos - start_).length();
        a.hits.push_back(hit);
    }

    bool walkable(const btVector3& n) const { return n.y() >= slopeCos_ - 1e-4f; }

    // How far along dir we may go toward a hit found by sweeping len + skin:
    // up to where the gap to the surface, along its normal, is the skin width.
    float advance(const SweepHit& h, float len, const btVector3& dir) const {
        const float facing = std::max(-dir.dot(h.normal), 0.2f);
        return std::clamp(h.fraction * (len + skin_) - skin_ / facing, 0.f, len);
    }

    // Whether a hit is on a face (its normal is the surface's) rather than an
    // edge, where the capsule's round shape makes up the normal.
    bool onFace(const SweepHit& h) {
        GroundRay ray(filter_);
        const btVector3 from = h.point + h.normal * 0.05f, to = h.point - h.normal * 0.05f;
        physics_.btWorld().rayTest(from, to, ray);
        return !ray.hasHit() || ray.normal.dot(h.normal) > 0.99f;
    }

    // Standing on an edge: the capsule's round bottom meets the edge at a slant,
    // but the surface beyond it may be flat ground.
    bool walkableEdge(const btVector3& capsuleCenter, const SweepHit& h) {
        const float footY = capsuleCenter.y() - halfHeight_ + cc_.radius();
        if (h.point.y() > footY) return false;  // not under the bottom cap
        btVector3 away(h.point.x() - capsuleCenter.x(), 0, h.point.z() - capsuleCenter.z());
        if (away.length2() < 1e-10f) return false;
        away.normalize();
        const btVector3 from = h.point + away * 0.02f + kUpAxis * 0.05f;
        const btVector3 to = from - kUpAxis * 0.1f;
        GroundRay ray(filter_);
        physics_.btWorld().rayTest(from, to, ray);
        return ray.hasHit() && walkable(ray.normal);
    }

    void slide(Attempt& a, btVector3 remaining, bool horizontal) {
        const btVector3 wanted = remaining.length2() > 0 ? remaining.normalized() : btVector3(0, 0, 0);
        for (int iter = 0; iter < 5; ++iter) {
            const float len = remaining.length();
            if (len < 1e-6f) break;
            const btVector3 dir = remaining / len;
            const SweepHit h = sweep(a.pos, a.pos + dir * (len + skin_));
            if (!h.hit) {
                a.pos += remaining;
                break;
            }
            const float dist = advance(h, len, dir);
            a.pos += dir * dist;
            record(a, h);
            btVector3 left = dir * (len - dist);
            const btVector3& n = h.normal;
            // Across the ground, a slope we may walk is climbed like a ramp. An edge
            // (whose normal only the capsule's round bottom makes) blocks: stepping
            // decides whether we get over it.
            const bool climb = walkable(n) && onFace(h);
            if (horizontal && !climb) {
                // A wall or a slope too steep to walk: slide along it without climbing.
                a.flags |= CollisionFlags::Sides;
                btVector3 flat(n.x(), 0, n.z());
                if (flat.length2() < 1e-8f) break;
                flat.normalize();
                left -= flat * left.dot(flat);
            } else {
                left -= n * left.dot(n);
            }
            if (left.dot(wanted) <= 1e-6f) break;  // never turn back against the move
            remaining = left;
        }
    }

    // Moves down by amount; returns whether it ended on walkable ground.
    bool descend(Attempt& a, float amount, bool& steep) {
        steep = false;
        if (amount <= 1e-6f) return false;
        const SweepHit h = sweep(a.pos, a.pos - kUpAxis * (amount + skin_));
        if (!h.hit) {
            a.pos -= kUpAxis * amount;
            return false;
        }
        const float dist = advance(h, amount, -kUpAxis);
        a.pos -= kUpAxis * dist;
        record(a, h);
        // An edge is ground to stand on only within a step of where the move began.
        if (walkable(h.normal) || (h.point.y() <= stepLimit_ && walkableEdge(a.pos, h))) {
            a.flags |= CollisionFlags::Below;
            return true;
        }
        // Too steep to stand on: slide down it by what is left of the fall.
        steep = true;
        a.flags |= CollisionFlags::Sides;
        const btVector3 fall = -kUpAxis * (amount - dist);
        btVector3 along = fall - h.normal * fall.dot(h.normal);
        if (h.normal.y() > 1e-3f && along.length2() > 1e-12f) slide(a, along, false);
        return false;
    }

    Attempt attempt(const btVector3& start, const btVector3& d, float step) {
        Attempt a;
        a.pos = start;
        start_ = start;
        stepLimit_ = start.y() - halfHeight_ + std::max(cc_.stepOffset(), 0.f) + 1e-3f;
        const float vert = d.y();
        const float rise = step + std::max(vert, 0.f);
        float rose = 0.f;
        if (rise > 1e-6f) {
            const SweepHit h = sweep(a.pos, a.pos + kUpAxis * (rise + skin_));
            rose = h.hit ? advance(h, rise, kUpAxis) : rise;
            a.pos += kUpAxis * rose;
            if (h.hit && vert > 0.f) {
                a.flags |= CollisionFlags::Above;
                record(a, h);
            }
        }
        const float stepped = std::min(rose, step);
        slide(a, btVector3(d.x(), 0, d.z()), true);
        bool steep = false;
        const bool landed = descend(a, stepped + std::max(-vert, 0.f), steep);
        // A step that put us on a slope we may not walk is no step.
        if (step > 0.f && stepped > 0.f && steep && !landed) a.valid = false;
        return a;
    }

    void place(const btVector3& p) {
        cc_.transform().setPosition(toVec(p) - cc_.center());
        rec_.object->setWorldTransform(btTransform(btQuaternion::getIdentity(), p));
        physics_.btWorld().updateSingleAabb(rec_.object.get());
        rec_.version = rec_.transform->version();
    }

    BulletPhysics& physics_;
    ColliderRec& rec_;
    CharacterController& cc_;
    btConvexShape* shape_;
    CharacterFilter filter_;
    float skin_;
    float slopeCos_;
    float halfHeight_;
    btVector3 moveDir_{0, 0, 0};
    btVector3 start_{0, 0, 0};
    float stepLimit_ = 0.f;
};

CollisionFlags BulletPhysics::moveCharacter(CharacterController& cc, const Vec3& displacement,
                                            std::vector<ControllerColliderHit>& hits) {
    sync(SyncMode::Mark);
    auto* rec = static_cast<ColliderRec*>(cc.physicsLink().handle);
    if (!rec || !rec->object || !rec->inWorld) {
        cc.transform().translate(displacement);
        return CollisionFlags::None;
    }
    CharacterMover mover(*this, *rec, cc);
    return mover.run(displacement, hits);
}

}  // namespace engine::bullet
