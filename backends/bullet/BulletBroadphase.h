#pragma once
// Internal to the Bullet backend: the broadphase the world uses.
#include <btBulletCollisionCommon.h>

#include <vector>

namespace engine::bullet {

class BulletPhysics;

// Bullet's dynamic-tree broadphase, with kinematic bodies kept in a tree of their
// own. A kinematic body pairs only with dynamic bodies and with triggers someone
// hears (never with statics, characters or other kinematic bodies), so it does not
// look for pairs when it moves: a horde's animated bones would otherwise search
// the world for partners every frame only to be refused them all. Instead, each
// step the few objects that can pair with one look them up. Rays, sweeps and
// overlaps see both trees.
class SplitBroadphase final : public btBroadphaseInterface {
  public:
    explicit SplitBroadphase(const BulletPhysics& physics) : physics_(physics) {}
    ~SplitBroadphase() override;

    btBroadphaseProxy* createProxy(const btVector3& aabbMin, const btVector3& aabbMax, int shapeType,
                                   void* userPtr, int collisionFilterGroup, int collisionFilterMask,
                                   btDispatcher* dispatcher) override;
    void destroyProxy(btBroadphaseProxy* proxy, btDispatcher* dispatcher) override;
    void setAabb(btBroadphaseProxy* proxy, const btVector3& aabbMin, const btVector3& aabbMax,
                 btDispatcher* dispatcher) override;
    void getAabb(btBroadphaseProxy* proxy, btVector3& aabbMin, btVector3& aabbMax) const override;
    void rayTest(const btVector3& rayFrom, const btVector3& rayTo, btBroadphaseRayCallback& rayCallback,
                 const btVector3& aabbMin = btVector3(0, 0, 0),
                 const btVector3& aabbMax = btVector3(0, 0, 0)) override;
    void aabbTest(const btVector3& aabbMin, const btVector3& aabbMax,
                  btBroadphaseAabbCallback& callback) override;
    void calculateOverlappingPairs(btDispatcher* dispatcher) override;
    btOverlappingPairCache* getOverlappingPairCache() override { return main_.getOverlappingPairCache(); }
    const btOverlappingPairCache* getOverlappingPairCache() const override {
        return main_.getOverlappingPairCache();
    }
    void getBroadphaseAabb(btVector3& aabbMin, btVector3& aabbMax) const override;
    void resetPool(btDispatcher* dispatcher) override { main_.resetPool(dispatcher); }
    void printStats() override { main_.printStats(); }

  private:
    static bool own(const btBroadphaseProxy* p);
    // Whether a kinematic body's pairs with this proxy's object are wanted at all.
    bool seeksKinematic(const btBroadphaseProxy* p, int& kinematicHears) const;

    const BulletPhysics& physics_;
    btDbvtBroadphase main_;
    btDbvt kinematic_;
    std::vector<btDbvtProxy*> partners_;  // main proxies that may pair with a kinematic body
    btAlignedObjectArray<const btDbvtNode*> rayStack_;
    btNodeStack nodeStack_;
    std::vector<btBroadphasePair> stale_;
};

}  // namespace engine::bullet
