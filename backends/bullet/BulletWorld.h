#pragma once
// Internal to the Bullet backend: the service class and the records it keeps
// per registered component.
#include <btBulletDynamicsCommon.h>

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "backends/bullet/BulletBroadphase.h"
#include "engine/physics/PhysicsService.h"

namespace engine {

class World;
class Transform;

namespace bullet {

struct BodyRec;

// How an object takes part in the simulation; decides which pairs the broadphase keeps.
enum class Role : uint8_t { Static, Kinematic, Dynamic, Trigger, Character };

// What a btCollisionObject's user pointer points at: a standalone collider or a body.
struct ObjectRec : PhysicsHandle {
    enum class Kind : uint8_t { Collider, Body } kind;
    Role role = Role::Static;
    int layer = 0;
    // A component on its object (a body: on one of its children's) hears trigger callbacks.
    bool hears = true;
    explicit ObjectRec(Kind k) : kind(k) {}
};

struct ColliderRec final : ObjectRec {
    ColliderRec() : ObjectRec(Kind::Collider) {}
    uint32_t id = 0;
    Collider* collider = nullptr;
    Transform* transform = nullptr;
    uint64_t version = 0;
    Vec3 builtScale{1};
    // The transform's scale version when its scale last matched builtScale (0: not yet).
    mutable uint64_t scaleCheckedVersion = 0;
    BodyRec* body = nullptr;  // the attached body, if any
    bool inCompound = false;  // a child shape of body's compound (else standalone)
    int childIndex = -1;
    bool dirty = true;   // shape or attachment must be rebuilt
    uint32_t stamp = 0;  // de-duplicates query results
    // Shape and the data it points into.
    std::unique_ptr<btCollisionShape> shape;
    std::unique_ptr<btStridingMeshInterface> mesh;
    std::vector<float> heights;
    float terrainMid = 0.f;  // height of the terrain shape's centre above its origin
    // Standalone colliders only.
    std::unique_ptr<btCollisionObject> object;
    bool inWorld = false;
};

struct BodyRec final : ObjectRec {
    BodyRec() : ObjectRec(Kind::Body) {}
    uint32_t id = 0;
    Rigidbody* rb = nullptr;
    Transform* transform = nullptr;
    uint64_t version = 0;
    int depth = 0;
    bool dirty = true;           // compound or kind changed: rebuild and re-add
    bool settingsDirty = false;  // mass, drag, gravity, constraints: set in place
    bool inWorld = false;
    std::unique_ptr<btCompoundShape> compound;
    std::unique_ptr<btRigidBody> body;
    std::vector<ColliderRec*> children;   // compound children, in order
    std::vector<ColliderRec*> followers;  // standalone colliders that ride along (triggers)
    Vec3 preStepVelocity{0};
    // A bone of a rig that moved since Bullet last saw it: queries pass it by
    // until its rig is brought up to date (see Rig).
    bool stale = false;
    // A stale bone a step went by without (see BulletPhysics::sync): where it was at
    // that step and the one before, for the speed Bullet would have measured.
    bool missedStep = false;
    btTransform lastStepPose = btTransform::getIdentity();
    btTransform prevStepPose = btTransform::getIdentity();
    float reach = 0.f;  // how far its shapes reach from its origin (world units)
    bool dynamic() const { return role == Role::Dynamic; }
};

struct JointRec final : PhysicsHandle {
    uint32_t id = 0;
    Joint* joint = nullptr;
    BodyRec* a = nullptr;
    BodyRec* b = nullptr;  // null: the world
    bool dirty = true;
    bool lostBody = false;  // the connected body went away: the joint is broken until reconnected
    std::unique_ptr<btTypedConstraint> constraint;
    // Where the joint sits on each body (b's body space, or world space without b),
    // fixed when the joint first connects and again when what it connects changes;
    // a change of limits alone keeps them.
    bool framesValid = false;
    btTransform frameA = btTransform::getIdentity();
    btTransform frameB = btTransform::getIdentity();
    const Rigidbody* framesBody = nullptr;
    Vec3 framesAnchor{0};
    Vec3 framesAxis{0};
    Vec3 framesSwing{0};
    // Spring joints are forces we apply ourselves, between these anchors.
    btVector3 anchorA{0, 0, 0};
    btVector3 anchorB{0, 0, 0};
};

// A trigger or contact pair, keyed by the two collider ids (smaller first).
struct PairKey {
    uint32_t a = 0, b = 0;
    static PairKey of(uint32_t x, uint32_t y) { return x < y ? PairKey{x, y} : PairKey{y, x}; }
    bool operator==(const PairKey&) const = default;
    bool operator<(const PairKey& o) const { return a != o.a ? a < o.a : b < o.b; }
};

struct TriggerPair {
    PairKey key;
    bool entered = false;  // enter delivered (so an exit is owed)
};

inline btVector3 bt(const Vec3& v) {
    return {v.x, v.y, v.z};
}
inline Vec3 toVec(const btVector3& v) {
    return {v.x(), v.y(), v.z()};
}
inline btQuaternion bt(const Quat& q) {
    return {q.x, q.y, q.z, q.w};
}
inline Quat toQuat(const btQuaternion& q) {
    return Quat(q.w(), q.x(), q.y(), q.z());
}
inline btTransform bt(const Vec3& p, const Quat& q) {
    return btTransform(bt(q), bt(p));
}

class BulletPhysics final : public PhysicsService {
  public:
    BulletPhysics();
    ~BulletPhysics() override;

    const char* name() const override { return "BulletPhysics"; }
    void attach(World& world) override;
    void fixedStep(float dt) override;
    // Each frame starts from bodies that match the scene, whether or not anything
    // queried physics since the last frame: a query between frames (a bot, a tool)
    // then finds nothing to bring up to date and cannot change how the frame plays.
    void beginFrame() override { sync(SyncMode::Mark); }

    Vec3 gravity() const override { return gravity_; }
    void setGravity(const Vec3& g) override;
    void setLayerCollision(int layerA, int layerB, bool collide) override;
    bool layersCollide(int layerA, int layerB) const override;

    bool raycast(const Vec3& origin, const Vec3& direction, float maxDistance, RaycastHit& hit,
                 LayerMask mask, QueryTriggers triggers) override;
    std::vector<RaycastHit> raycastAll(const Vec3& origin, const Vec3& direction, float maxDistance,
                                       LayerMask mask, QueryTriggers triggers) override;
    bool sphereCast(const Vec3& origin, float radius, const Vec3& direction, float maxDistance,
                    RaycastHit& hit, LayerMask mask, QueryTriggers triggers) override;
    std::vector<Collider*> overlapSphere(const Vec3& center, float radius, LayerMask mask,
                                         QueryTriggers triggers) override;
    bool checkSphere(const Vec3& center, float radius, LayerMask mask, QueryTriggers triggers) override;
    void syncTransforms() override;
    // What a query can touch: a capsule from `from` to `to` (a sphere, a ray).
    struct QueryBound {
        btVector3 from, to;
        float radius = 0.f;
    };
    // Brings up to date what the query may meet: everything but the rigs it cannot reach.
    void syncFor(const QueryBound& q) { sync(SyncMode::Query, &q); }

    void addCollider(Collider& c) override;
    void removeCollider(Collider& c) override;
    void colliderChanged(Collider& c) override;
    void addRigidbody(Rigidbody& rb) override;
    void removeRigidbody(Rigidbody& rb) override;
    void rigidbodyChanged(Rigidbody& rb) override;
    void addJoint(Joint& j) override;
    void removeJoint(Joint& j) override;
    void jointChanged(Joint& j) override;

    Vec3 velocity(Rigidbody& rb) override;
    void setVelocity(Rigidbody& rb, const Vec3& v) override;
    Vec3 angularVelocity(Rigidbody& rb) override;
    void setAngularVelocity(Rigidbody& rb, const Vec3& w) override;
    void addForce(Rigidbody& rb, const Vec3& force, const Vec3* atPoint, ForceMode mode) override;
    void addTorque(Rigidbody& rb, const Vec3& torque, ForceMode mode) override;
    Vec3 worldCenterOfMass(Rigidbody& rb) override;
    bool isSleeping(Rigidbody& rb) override;
    void wakeUp(Rigidbody& rb) override;
    void sleep(Rigidbody& rb) override;

    CollisionFlags moveCharacter(CharacterController& controller, const Vec3& displacement,
                                 std::vector<ControllerColliderHit>& hits) override;

    // --- shared by the backend's files ---
    btDiscreteDynamicsWorld& btWorld() { return *world_; }
    bool pairAllowed(const ObjectRec& a, const ObjectRec& b) const;
    // Some kinematic body has a child whose object hears trigger callbacks.
    bool kinematicHearsTriggers() const;
    // The collider a hit on this object means: the standalone collider, or the
    // body's child by index (falling back to the child nearest to the point).
    ColliderRec* resolve(const btCollisionObject* object, int childIndex, const btVector3& point) const;
    static ObjectRec* recOf(const btCollisionObject* o) {
        return static_cast<ObjectRec*>(o->getUserPointer());
    }
    // Makes the Bullet objects match the registered components (cheap when nothing changed).
    void flush() {
        if (structureDirty_) rebuildStructure();
    }
    void fillHit(RaycastHit& out, ColliderRec& c, const btVector3& point, const btVector3& normal,
                 float distance) const;

  private:
    // Structure.
    void rebuildStructure();
    void rebuildCollider(ColliderRec& c, BodyRec* owner);
    void detachCollider(ColliderRec& c);
    void rebuildBody(BodyRec& b);
    void removeBodyFromWorld(BodyRec& b);
    void addStandalone(ColliderRec& c);
    void removeStandalone(ColliderRec& c);
    BodyRec* ownerOf(const Collider& c) const;
    void markSubtreeCollidersDirty(Transform& root);
    void configureBody(BodyRec& b);
    void readdAll();
    void refreshHearing();

    // Shapes (BulletShapes.cpp).
    bool buildShape(ColliderRec& c, bool forBody);
    btTransform shapeWorldTransform(const ColliderRec& c) const;

    // Transforms.
    void updateStandalonePose(ColliderRec& c);
    void bodyMoved(BodyRec& b);
    void writeBack();

    // Joints (BulletJoints.cpp).
    void rebuildJoint(JointRec& j);
    void destroyConstraint(JointRec& j);
    void applySprings(float dt);
    void refreshConstraintEnables();

    // Contacts (BulletContacts.cpp).
    void processContacts();
    void dropPairsOf(ColliderRec& c, std::vector<uint32_t>& owedExitsFrom);

    BodyRec* bodyRec(Rigidbody& rb);
    ColliderRec* colliderById(uint32_t id) const;

    World* world_ptr_ = nullptr;
    float fixedDt_ = 0.02f;
    Vec3 gravity_{0, -9.81f, 0};
    uint32_t layerMatrix_[32];

    std::unique_ptr<btDefaultCollisionConfiguration> config_;
    std::unique_ptr<btCollisionDispatcher> dispatcher_;
    std::unique_ptr<SplitBroadphase> broadphase_;
    std::unique_ptr<btSequentialImpulseConstraintSolver> solver_;
    std::unique_ptr<btDiscreteDynamicsWorld> world_;
    std::unique_ptr<btOverlapFilterCallback> filter_;

    uint32_t nextId_ = 1;
    bool structureDirty_ = false;
    uint64_t heardSerial_ = ~0ull;  // the world's component serial when hearing was last read
    bool syncListDirty_ = true;
    mutable uint32_t stamp_ = 0;
    std::vector<std::unique_ptr<ColliderRec>> colliders_;  // in id order
    std::vector<std::unique_ptr<BodyRec>> bodies_;         // in id order
    std::vector<std::unique_ptr<JointRec>> joints_;        // in id order
    std::vector<BodyRec*> bodiesByDepth_;                  // write-back order: parents first
    std::unordered_map<uint32_t, ColliderRec*> colliderById_;

    // What syncTransforms() mirrors, by transform: each mirrored transform carries its
    // slot's number as its watch tag, so a sync visits only the transforms that changed.
    struct SyncSlot {
        Transform* transform;   // null once a record on it went (the list is rebuilt then)
        uint32_t first, count;  // its records in slotRecs_
        int32_t rig = -1;       // the rig it belongs to, if any, and its bone there
        int32_t bone = -1;
        // A rig slot: the transform's scale version when its colliders' scales last
        // matched their shapes (0: not yet), so a bone that moved skips looking.
        uint64_t scaleChecked = 0;
    };
    // A rig: kinematic bodies under one root that move with it and with the
    // animation (a character's bones). Its bodies reach Bullet lazily: a bone that
    // moved is only marked stale (queries pass it by), and it is brought up to date
    // when a query may reach it or before the next step. Whether a query may reach
    // a bone is decided with bounds that hold whatever the animation did: a sphere on
    // the rig's root as wide as the hierarchy lets any bone reach, then a sphere on
    // each stale bone. A query that cannot reach a bone finds the same without it.
    struct RigBone {
        BodyRec* body;
        const Transform* transform;  // the body's, and its reach, kept here for measuring
        float reach;
        uint32_t slot;
        int32_t parent;  // the rig's bone on its parent transform, or -1
    };
    struct Rig {
        Transform* root = nullptr;
        Transform* hub = nullptr;    // the bound's centre: the one top bone, or else the root
        std::vector<RigBone> bones;  // parents before children
        bool pending = false;        // some bone stale
        bool boundStale = true;      // moved since the bound was measured
        btVector3 center{0, 0, 0};
        float radius = 0.f;
    };
    std::vector<Rig> rigs_;
    std::vector<uint32_t> pendingRigs_;
    std::vector<float> reachScratch_;  // per bone while measuring: offset sum, scale bound
    // Everything: every bone too. Query: the bones q may reach. Mark: none (the rest
    // is brought up to date). Step: the rigs something that pairs with bones may reach.
    enum class SyncMode { Everything, Query, Mark, Step };
    void sync(SyncMode mode, const QueryBound* q = nullptr);
    bool seeksBones(const ObjectRec& r, int& kinematicHears) const;
    bool nearPartner(Rig& g);
    void passStep(Rig& g);
    std::vector<std::pair<btVector3, btVector3>> partnerBoxes_;
    void syncSlot(const SyncSlot& s, bool& rescaled);
    // Brings the rig's stale bones the query may reach (all of them without one)
    // up to date; false once none is left stale.
    bool syncRig(Rig& g, const QueryBound* q, bool& rescaled);
    void measureRig(Rig& g);
    bool scaleChanged(const ColliderRec& c) const;
    bool lazySlot(const SyncSlot& s) const;
    std::vector<SyncSlot> slots_;
    std::vector<ObjectRec*> slotRecs_;
    std::vector<Transform*> changed_;  // the world's queue, taken each sync
    void untag(Transform* t);
    void syncRecord(ObjectRec& rec, bool& rescaled);
    void rebuildSyncList();

    std::vector<TriggerPair> triggerPairs_;  // sorted by key
    std::vector<PairKey> contactPairs_;      // sorted

    // Per-step working lists, kept so a step allocates nothing once they have grown.
    struct NewContact {
        PairKey key;
        uint32_t idA, idB;  // the manifold's two sides
        Collision forA, forB;
    };
    struct StepScratch {
        std::vector<PairKey> overlapping, touching, enters, stays, exits;
        std::vector<NewContact> fresh;
        std::vector<TriggerPair> nextTriggerPairs;
        std::vector<BodyRec*> written;
    } scratch_;

    // Character moves (BulletCharacter.cpp) reuse these.
    friend class CharacterMover;
};

}  // namespace bullet
}  // namespace engine
