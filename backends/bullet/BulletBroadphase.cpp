/*
 * Keeps kinematic bodies in a tree of their own, so pairs between two of them, or with an object
 * that is neither dynamic nor a trigger, are not searched for. Other proxies go to the main
 * broadphase, whose pair cache and id counter serve both sides. calculateOverlappingPairs() lets
 * the main broadphase find its pairs, queries the kinematic tree with the proxies in partners_,
 * then drops kinematic pairs whose bounds have parted. own() tells the sides apart by the proxy's
 * stage, and ray and box queries visit both trees.
 */
#include "backends/bullet/BulletBroadphase.h"

#include <algorithm>
#include <new>

#include "backends/bullet/BulletWorld.h"

namespace engine::bullet {

namespace {

// Marks a proxy of the kinematic tree (the main broadphase numbers its stages from 0).
constexpr int kKinematicStage = 1 << 20;

const ObjectRec* recOfProxy(const btBroadphaseProxy* p) {
    return BulletPhysics::recOf(static_cast<const btCollisionObject*>(p->m_clientObject));
}

struct LeafToCallback final : btDbvt::ICollide {
    explicit LeafToCallback(btBroadphaseAabbCallback& cb) : callback(cb) {}
    void Process(const btDbvtNode* leaf) override {
        callback.process(static_cast<btBroadphaseProxy*>(leaf->data));
    }
    btBroadphaseAabbCallback& callback;
};

struct PairWithPartner final : btDbvt::ICollide {
    PairWithPartner(btOverlappingPairCache& c, btBroadphaseProxy* p) : cache(c), partner(p) {}
    void Process(const btDbvtNode* leaf) override {
        cache.addOverlappingPair(partner, static_cast<btBroadphaseProxy*>(leaf->data));
    }
    btOverlappingPairCache& cache;
    btBroadphaseProxy* partner;
};

struct FreeProxy final : btDbvt::ICollide {
    void Process(const btDbvtNode* leaf) override {
        auto* p = static_cast<btDbvtProxy*>(leaf->data);
        // Placement new built the proxy in aligned memory, so it is destroyed by hand and not with
        // delete.
        p->~btDbvtProxy();
        btAlignedFree(p);
    }
};

}  // namespace

SplitBroadphase::~SplitBroadphase() {
    // enumLeaves() reads the root without a null test. The proxies are freed here; the tree's own
    // destructor frees its nodes.
    if (kinematic_.m_root) {
        FreeProxy free;
        btDbvt::enumLeaves(kinematic_.m_root, free);
    }
}

bool SplitBroadphase::own(const btBroadphaseProxy* p) {
    return static_cast<const btDbvtProxy*>(p)->stage == kKinematicStage;
}

// Dynamic bodies and triggers that hear always seek kinematic ones. Another trigger matters only
// when some kinematic body listens for triggers; that answer serves the whole pass, so
// kinematicHears keeps it: -1 not asked yet, then 0 or 1.
bool SplitBroadphase::seeksKinematic(const btBroadphaseProxy* p, int& kinematicHears) const {
    const ObjectRec* r = recOfProxy(p);
    if (!r) return false;
    if (r->role == Role::Dynamic) return true;
    if (r->role != Role::Trigger) return false;
    if (r->hears) return true;
    if (kinematicHears < 0) kinematicHears = physics_.kinematicHearsTriggers() ? 1 : 0;
    return kinematicHears == 1;
}

btBroadphaseProxy* SplitBroadphase::createProxy(const btVector3& aabbMin, const btVector3& aabbMax,
                                                int shapeType, void* userPtr, int group, int mask,
                                                btDispatcher* dispatcher) {
    const ObjectRec* r = BulletPhysics::recOf(static_cast<const btCollisionObject*>(userPtr));
    // Kinematic objects whose kind is not Body stay in the main broadphase.
    if (!r || r->kind != ObjectRec::Kind::Body || r->role != Role::Kinematic) {
        auto* p = static_cast<btDbvtProxy*>(
            main_.createProxy(aabbMin, aabbMax, shapeType, userPtr, group, mask, dispatcher));
        if (r && (r->role == Role::Dynamic || r->role == Role::Trigger)) partners_.push_back(p);
        return p;
    }
    void* mem = btAlignedAlloc(sizeof(btDbvtProxy), 16);
    auto* p = new (mem) btDbvtProxy(aabbMin, aabbMax, userPtr, group, mask);
    p->stage = kKinematicStage;
    p->m_uniqueId = ++main_.m_gid;  // one numbering: the pair cache hashes and orders pairs by it
    p->leaf = kinematic_.insert(btDbvtVolume::FromMM(aabbMin, aabbMax), p);
    return p;
}

void SplitBroadphase::destroyProxy(btBroadphaseProxy* proxy, btDispatcher* dispatcher) {
    if (!own(proxy)) {
        // Erases nothing for a proxy that is not a partner. It comes first so that partners_ keeps
        // no pointer to a freed proxy.
        partners_.erase(std::remove(partners_.begin(), partners_.end(), proxy), partners_.end());
        main_.destroyProxy(proxy, dispatcher);
        return;
    }
    auto* p = static_cast<btDbvtProxy*>(proxy);
    kinematic_.remove(p->leaf);
    // The cache holds raw proxy pointers, so the pairs must go before the memory does.
    main_.getOverlappingPairCache()->removeOverlappingPairsContainingProxy(p, dispatcher);
    p->~btDbvtProxy();
    btAlignedFree(p);
}

void SplitBroadphase::setAabb(btBroadphaseProxy* proxy, const btVector3& aabbMin, const btVector3& aabbMax,
                              btDispatcher* dispatcher) {
    if (!own(proxy)) {
        main_.setAabb(proxy, aabbMin, aabbMax, dispatcher);
        return;
    }
    auto* p = static_cast<btDbvtProxy*>(proxy);
    btDbvtVolume box = btDbvtVolume::FromMM(aabbMin, aabbMax);
    kinematic_.update(p->leaf, box, gDbvtMargin);  // the leaf keeps its margin while the box stays inside
    // The proxy keeps the exact bounds while its leaf may be larger; getAabb() answers with these.
    p->m_aabbMin = aabbMin;
    p->m_aabbMax = aabbMax;
}

void SplitBroadphase::getAabb(btBroadphaseProxy* proxy, btVector3& aabbMin, btVector3& aabbMax) const {
    aabbMin = proxy->m_aabbMin;
    aabbMax = proxy->m_aabbMax;
}

void SplitBroadphase::rayTest(const btVector3& rayFrom, const btVector3& rayTo, btBroadphaseRayCallback& cb,
                              const btVector3& aabbMin, const btVector3& aabbMax) {
    main_.rayTest(rayFrom, rayTo, cb, aabbMin, aabbMax);
    if (!kinematic_.m_root) return;
    LeafToCallback tester(cb);
    kinematic_.rayTestInternal(kinematic_.m_root, rayFrom, rayTo, cb.m_rayDirectionInverse, cb.m_signs,
                               cb.m_lambda_max, aabbMin, aabbMax, rayStack_, tester);
}

void SplitBroadphase::aabbTest(const btVector3& aabbMin, const btVector3& aabbMax,
                               btBroadphaseAabbCallback& callback) {
    main_.aabbTest(aabbMin, aabbMax, callback);
    if (!kinematic_.m_root) return;
    LeafToCallback tester(callback);
    // nodeStack_ is scratch shared with calculateOverlappingPairs(), so a callback must not start
    // another box query.
    kinematic_.collideTVNoStackAlloc(kinematic_.m_root, btDbvtVolume::FromMM(aabbMin, aabbMax), nodeStack_,
                                     tester);
}

void SplitBroadphase::calculateOverlappingPairs(btDispatcher* dispatcher) {
    main_.calculateOverlappingPairs(dispatcher);
    btOverlappingPairCache& cache = *main_.getOverlappingPairCache();
    if (kinematic_.m_root) {
        // One pass plus one per hundred leaves: 40 leaves get 1, 250 get 3. The tree is rebalanced
        // a little each step instead of being rebuilt.
        kinematic_.optimizeIncremental(1 + kinematic_.m_leaves / 100);
        int kinematicHears = -1;  // looked up once, when a trigger nobody hears asks
        for (btDbvtProxy* p : partners_) {
            if (!seeksKinematic(p, kinematicHears)) continue;
            PairWithPartner finder(cache, p);
            kinematic_.collideTVNoStackAlloc(
                kinematic_.m_root, btDbvtVolume::FromMM(p->m_aabbMin, p->m_aabbMax), nodeStack_, finder);
        }
    }
    // A kinematic body's pairs whose bounds have parted (the main broadphase
    // sweeps its own pairs only when its own proxies move).
    btBroadphasePairArray& pairs = cache.getOverlappingPairArray();
    stale_.clear();
    for (int i = 0; i < pairs.size(); ++i) {
        auto* a = static_cast<btDbvtProxy*>(pairs[i].m_pProxy0);
        auto* b = static_cast<btDbvtProxy*>(pairs[i].m_pProxy1);
        // This compares leaf volumes, margins included. The search above used the partner's exact
        // box, which lies within its leaf, so a pair just added is not dropped here.
        if ((own(a) || own(b)) && !Intersect(a->leaf->volume, b->leaf->volume)) stale_.push_back(pairs[i]);
    }
    // Removal reorders the cache's array, so the pairs were copied out first instead of being
    // removed inside the loop.
    for (const btBroadphasePair& p : stale_)
        cache.removeOverlappingPair(p.m_pProxy0, p.m_pProxy1, dispatcher);
}

void SplitBroadphase::getBroadphaseAabb(btVector3& aabbMin, btVector3& aabbMax) const {
    main_.getBroadphaseAabb(aabbMin, aabbMax);
    if (!kinematic_.m_root) return;
    // Widens the main bounds to take in the kinematic tree, whose root volume encloses its leaves.
    aabbMin.setMin(kinematic_.m_root->volume.Mins());
    aabbMax.setMax(kinematic_.m_root->volume.Maxs());
}

}  // namespace engine::bullet
