#include "backends/bullet/BulletPhysics.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "backends/bullet/BulletWorld.h"
#include "engine/World.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Joints.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/GameObject.h"

namespace engine {

std::unique_ptr<Service> makeBulletPhysics() {
    return std::make_unique<bullet::BulletPhysics>();
}

namespace bullet {

namespace {

// Decides which object pairs the broadphase keeps (see BulletPhysics::pairAllowed).
struct PairFilter final : btOverlapFilterCallback {
    explicit PairFilter(const BulletPhysics& p) : physics(p) {}
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
        auto* a = BulletPhysics::recOf(static_cast<const btCollisionObject*>(p0->m_clientObject));
        auto* b = BulletPhysics::recOf(static_cast<const btCollisionObject*>(p1->m_clientObject));
        return a && b && physics.pairAllowed(*a, *b);
    }
    const BulletPhysics& physics;
};

// Our drag removes drag * dt of the velocity each step; Bullet's damping d keeps
// (1 - d)^dt of it per second. Pick d so one fixed step matches.
float bulletDamping(float drag, float dt) {
    if (drag <= 0.f || dt <= 0.f) return 0.f;
    float keep = 1.f - drag * dt;
    if (keep <= 0.f) return 1.f;
    return std::clamp(1.f - std::pow(keep, 1.f / dt), 0.f, 1.f);
}

template <class T>
void eraseValue(std::vector<T*>& v, T* x) {
    v.erase(std::remove(v.begin(), v.end(), x), v.end());
}

bool hearsTriggers(const GameObject& g) {
    for (const auto& c : g.components())
        if (c->hearsTriggers()) return true;
    return false;
}

int depthOf(const Transform* t) {
    int d = 0;
    for (const Transform* p = t->parent(); p; p = p->parent()) ++d;
    return d;
}

// Bullet refreshes every awake object's bounds each step. A kinematic body moves
// only when we move it, and we refresh its bounds then; a horde's bones would
// otherwise be measured again every step for nothing.
struct StepWorld final : btDiscreteDynamicsWorld {
    using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;
    void updateAabbs() override {
        for (int i = 0; i < m_collisionObjects.size(); ++i) {
            btCollisionObject* o = m_collisionObjects[i];
            if (!m_forceUpdateAllAabbs && !o->isActive()) continue;
            if (o->isKinematicObject() && o->getInternalType() == btCollisionObject::CO_RIGID_BODY) continue;
            updateSingleAabb(o);
        }
    }
    // Bullet measures each kinematic body's speed from its last two steps. A stale
    // bone's pose in Bullet is old, so its measure would mean nothing: it is skipped,
    // and its speed comes from the poses kept for it (see BulletPhysics::passStep).
    void saveKinematicState(btScalar timeStep) override {
        for (int i = 0; i < m_collisionObjects.size(); ++i) {
            btRigidBody* body = btRigidBody::upcast(m_collisionObjects[i]);
            if (!body || !body->isKinematicObject() || body->getActivationState() == ISLAND_SLEEPING)
                continue;
            const ObjectRec* r = BulletPhysics::recOf(body);
            if (r && r->kind == ObjectRec::Kind::Body && static_cast<const BodyRec*>(r)->stale) continue;
            body->saveKinematicState(timeStep);
        }
    }
};

}  // namespace

BulletPhysics::BulletPhysics() {
    std::fill(std::begin(layerMatrix_), std::end(layerMatrix_), 0xFFFFFFFFu);
    // Bullet's default pools hold 4096 contact manifolds and 4096 pair algorithms
    // up front (about 3.5 MB); a level of ours keeps a few hundred pairs at most,
    // and past the pool Bullet takes from the heap, so a smaller pool loses nothing.
    btDefaultCollisionConstructionInfo pools;
    pools.m_defaultMaxPersistentManifoldPoolSize = 512;
    pools.m_defaultMaxCollisionAlgorithmPoolSize = 512;
    config_ = std::make_unique<btDefaultCollisionConfiguration>(pools);
    dispatcher_ = std::make_unique<btCollisionDispatcher>(config_.get());
    broadphase_ = std::make_unique<SplitBroadphase>(*this);
    solver_ = std::make_unique<btSequentialImpulseConstraintSolver>();
    world_ = std::make_unique<StepWorld>(dispatcher_.get(), broadphase_.get(), solver_.get(), config_.get());
    world_->setGravity(bt(gravity_));
    filter_ = std::make_unique<PairFilter>(*this);
    world_->getPairCache()->setOverlapFilterCallback(filter_.get());
    // Static objects are moved only by us, and we refresh their bounds when we do.
    world_->setForceUpdateAllAabbs(false);
}

BulletPhysics::~BulletPhysics() {
    for (const SyncSlot& s : slots_)
        if (s.transform) s.transform->setWatchTag(0);
    for (auto& j : joints_) {
        destroyConstraint(*j);
        j->joint->physicsLink() = {};
    }
    for (auto& b : bodies_) {
        removeBodyFromWorld(*b);
        b->rb->physicsLink() = {};
    }
    for (auto& c : colliders_) {
        removeStandalone(*c);
        c->collider->physicsLink() = {};
    }
    joints_.clear();
    bodies_.clear();
    colliders_.clear();
    world_.reset();
    solver_.reset();
    broadphase_.reset();
    dispatcher_.reset();
    config_.reset();
    filter_.reset();
}

void BulletPhysics::attach(World& world) {
    world_ptr_ = &world;
    fixedDt_ = world.time().fixedDeltaTime;
    PhysicsService::attach(world);
}

// --- settings ---

void BulletPhysics::setGravity(const Vec3& g) {
    gravity_ = g;
    world_->setGravity(bt(g));
    for (auto& b : bodies_)
        if (b->body && b->rb->useGravity()) b->body->setGravity(bt(g));
}

void BulletPhysics::setLayerCollision(int a, int b, bool collide) {
    if (a < 0 || a >= 32 || b < 0 || b >= 32) return;
    auto set = [&](int x, int y) {
        if (collide)
            layerMatrix_[x] |= (1u << y);
        else
            layerMatrix_[x] &= ~(1u << y);
    };
    set(a, b);
    set(b, a);
    // Pairs already in the broadphase were decided under the old matrix.
    readdAll();
}

bool BulletPhysics::layersCollide(int a, int b) const {
    if (a < 0 || a >= 32 || b < 0 || b >= 32) return true;
    return (layerMatrix_[a] >> b) & 1u;
}

bool BulletPhysics::pairAllowed(const ObjectRec& a, const ObjectRec& b) const {
    if (a.role == Role::Trigger || b.role == Role::Trigger) {
        if (a.role == Role::Trigger && b.role == Role::Trigger) return false;
        const auto& t = static_cast<const ColliderRec&>(a.role == Role::Trigger ? a : b);
        const ObjectRec& other = a.role == Role::Trigger ? b : a;
        // Two colliders that never move cannot start or stop touching.
        if (!t.body && other.role == Role::Static) return false;
        // A body does not trigger its own trigger colliders.
        if (t.body && &other == t.body) return false;
        // Nobody on either side would hear it: a zombie's fire point among a crowd's bones.
        if (!t.hears && !other.hears) return false;
    } else if (a.role != Role::Dynamic && b.role != Role::Dynamic) {
        // Static, kinematic and character shapes do not push each other; the
        // character finds walls with its own sweeps.
        return false;
    }
    return layersCollide(a.layer, b.layer);
}

bool BulletPhysics::kinematicHearsTriggers() const {
    return std::any_of(bodies_.begin(), bodies_.end(), [](const std::unique_ptr<BodyRec>& b) {
        return b->inWorld && b->role == Role::Kinematic && b->hears;
    });
}

// --- registration ---

void BulletPhysics::addCollider(Collider& c) {
    auto rec = std::make_unique<ColliderRec>();
    rec->id = nextId_++;
    rec->collider = &c;
    rec->transform = &c.transform();
    c.physicsLink() = {this, rec.get()};
    colliderById_[rec->id] = rec.get();
    colliders_.push_back(std::move(rec));
    structureDirty_ = true;
}

void BulletPhysics::removeCollider(Collider& c) {
    auto* rec = static_cast<ColliderRec*>(c.physicsLink().handle);
    c.physicsLink() = {};
    if (!rec) return;
    std::vector<uint32_t> owed;
    dropPairsOf(*rec, owed);
    detachCollider(*rec);
    untag(rec->transform);
    colliderById_.erase(rec->id);
    std::erase_if(colliders_, [&](const std::unique_ptr<ColliderRec>& p) { return p.get() == rec; });
    syncListDirty_ = true;
    // Whatever it was inside of (or what was inside it) hears that it left.
    for (uint32_t id : owed)
        if (ColliderRec* other = colliderById(id))
            if (!other->collider->isDestroying())
                other->collider->gameObject().sendTrigger(TriggerPhase::Exit, c);
}

void BulletPhysics::colliderChanged(Collider& c) {
    if (auto* rec = static_cast<ColliderRec*>(c.physicsLink().handle)) {
        rec->dirty = true;
        structureDirty_ = true;
    }
}

void BulletPhysics::markSubtreeCollidersDirty(Transform& root) {
    for (auto* c : root.gameObject().getComponents<Collider>())
        if (auto* rec = static_cast<ColliderRec*>(c->physicsLink().handle)) rec->dirty = true;
    for (auto* child : root.children()) markSubtreeCollidersDirty(*child);
}

void BulletPhysics::addRigidbody(Rigidbody& rb) {
    auto rec = std::make_unique<BodyRec>();
    rec->id = nextId_++;
    rec->rb = &rb;
    rec->transform = &rb.transform();
    rb.physicsLink() = {this, rec.get()};
    bodies_.push_back(std::move(rec));
    markSubtreeCollidersDirty(rb.transform());
    structureDirty_ = true;
}

void BulletPhysics::removeRigidbody(Rigidbody& rb) {
    auto* rec = static_cast<BodyRec*>(rb.physicsLink().handle);
    rb.physicsLink() = {};
    if (!rec) return;
    for (auto& j : joints_)
        if (j->a == rec || j->b == rec) {
            destroyConstraint(*j);
            if (j->b == rec) j->lostBody = true;
            j->a = j->b = nullptr;
            j->dirty = true;
        }
    removeBodyFromWorld(*rec);
    untag(rec->transform);
    auto rehome = [&](ColliderRec* c) {
        // Its shape stays with the record; the next rebuild gives it a new home.
        if (c->inCompound && rec->compound) rec->compound->removeChildShape(c->shape.get());
        c->inCompound = false;
        c->childIndex = -1;
        c->body = nullptr;
        c->dirty = true;
    };
    for (auto* c : rec->children) rehome(c);
    for (auto* c : rec->followers) rehome(c);
    for (auto& c : colliders_)
        if (c->body == rec) rehome(c.get());
    std::erase_if(bodies_, [&](const std::unique_ptr<BodyRec>& p) { return p.get() == rec; });
    structureDirty_ = true;
    syncListDirty_ = true;
}

void BulletPhysics::rigidbodyChanged(Rigidbody& rb) {
    if (auto* rec = static_cast<BodyRec*>(rb.physicsLink().handle)) {
        // Switching between kinematic and dynamic re-adds the body (the broadphase
        // keeps different pairs for each); other settings apply in place.
        const bool kindChanged = rb.isKinematic() != (rec->role == Role::Kinematic);
        (kindChanged || !rec->inWorld ? rec->dirty : rec->settingsDirty) = true;
        structureDirty_ = true;
    }
}

void BulletPhysics::addJoint(Joint& j) {
    auto rec = std::make_unique<JointRec>();
    rec->id = nextId_++;
    rec->joint = &j;
    j.physicsLink() = {this, rec.get()};
    joints_.push_back(std::move(rec));
    structureDirty_ = true;
}

void BulletPhysics::removeJoint(Joint& j) {
    auto* rec = static_cast<JointRec*>(j.physicsLink().handle);
    j.physicsLink() = {};
    if (!rec) return;
    destroyConstraint(*rec);
    std::erase_if(joints_, [&](const std::unique_ptr<JointRec>& p) { return p.get() == rec; });
}

void BulletPhysics::jointChanged(Joint& j) {
    if (auto* rec = static_cast<JointRec*>(j.physicsLink().handle)) {
        rec->dirty = true;
        rec->lostBody = false;  // whatever it is connected to now is meant
        structureDirty_ = true;
    }
}

ColliderRec* BulletPhysics::colliderById(uint32_t id) const {
    auto it = colliderById_.find(id);
    return it == colliderById_.end() ? nullptr : it->second;
}

BodyRec* BulletPhysics::bodyRec(Rigidbody& rb) {
    flush();
    auto* rec = static_cast<BodyRec*>(rb.physicsLink().handle);
    return (rec && rec->body && rec->inWorld) ? rec : nullptr;
}

// --- structure ---

BodyRec* BulletPhysics::ownerOf(const Collider& c) const {
    for (Transform* t = &c.transform(); t; t = t->parent())
        for (auto* rb : t->gameObject().getComponents<Rigidbody>())
            if (rb->physicsLink().service == this && rb->enabled())
                return static_cast<BodyRec*>(rb->physicsLink().handle);
    return nullptr;
}

void BulletPhysics::rebuildStructure() {
    structureDirty_ = false;
    for (auto& c : colliders_) {
        if (!c->dirty) continue;
        ColliderShape s = c->collider->shape();
        BodyRec* owner = (s == ColliderShape::Terrain) ? nullptr : ownerOf(*c->collider);
        rebuildCollider(*c, owner);
    }
    // Colliders leaving or joining a body marked it dirty; it is rebuilt just below.
    structureDirty_ = false;
    for (auto& b : bodies_) {
        if (b->dirty) {
            rebuildBody(*b);
        } else if (b->settingsDirty) {
            configureBody(*b);
            b->body->setGravity(b->rb->useGravity() && !b->rb->isKinematic() ? bt(gravity_)
                                                                             : btVector3(0, 0, 0));
            b->body->activate(true);
        }
        b->settingsDirty = false;
    }
    for (auto& j : joints_) {
        Rigidbody* own = j->joint->body();
        Rigidbody* other = j->joint->connectedBody();
        auto* a = own && own->physicsLink().service == this ? static_cast<BodyRec*>(own->physicsLink().handle)
                                                            : nullptr;
        auto* b = other && other->physicsLink().service == this
                      ? static_cast<BodyRec*>(other->physicsLink().handle)
                      : nullptr;
        if (j->dirty || j->a != a || j->b != b) {
            j->a = a;
            j->b = b;
            rebuildJoint(*j);
        }
    }
    refreshConstraintEnables();
    bodiesByDepth_.clear();
    for (auto& b : bodies_) {
        b->depth = depthOf(b->transform);
        bodiesByDepth_.push_back(b.get());
    }
    std::stable_sort(bodiesByDepth_.begin(), bodiesByDepth_.end(),
                     [](const BodyRec* x, const BodyRec* y) { return x->depth < y->depth; });
    syncListDirty_ = true;
    // Rebuilding can itself find more to do (a collider whose scale changed mid-way).
    if (structureDirty_) rebuildStructure();
}

void BulletPhysics::detachCollider(ColliderRec& c) {
    if (c.body) {
        if (c.inCompound) {
            if (c.body->compound && c.shape) c.body->compound->removeChildShape(c.shape.get());
            eraseValue(c.body->children, &c);
            c.body->dirty = true;
            structureDirty_ = true;
        }
        eraseValue(c.body->followers, &c);
    }
    removeStandalone(c);
    c.object.reset();
    c.shape.reset();
    c.mesh.reset();
    c.heights.clear();
    c.inCompound = false;
    c.childIndex = -1;
    c.body = nullptr;
}

void BulletPhysics::rebuildCollider(ColliderRec& c, BodyRec* owner) {
    detachCollider(c);
    c.dirty = false;
    Collider& col = *c.collider;
    const ColliderShape s = col.shape();
    const bool asChild = owner && !col.isTrigger() && s != ColliderShape::Character;
    c.transform = &col.transform();
    c.version = c.transform->version();
    c.layer = col.gameObject().layer();
    c.hears = hearsTriggers(col.gameObject());
    c.body = owner;
    if (!buildShape(c, asChild)) {
        c.body = nullptr;
        return;
    }
    if (asChild) {
        c.inCompound = true;
        owner->children.push_back(&c);
        owner->dirty = true;
        return;
    }
    c.role = s == ColliderShape::Character ? Role::Character : col.isTrigger() ? Role::Trigger : Role::Static;
    if (col.isTrigger() && owner) owner->followers.push_back(&c);
    if (s == ColliderShape::Character) c.body = owner;  // reported, never followed
    addStandalone(c);
}

void BulletPhysics::addStandalone(ColliderRec& c) {
    if (!c.object) {
        c.object = std::make_unique<btCollisionObject>();
        c.object->setUserPointer(static_cast<ObjectRec*>(&c));
    }
    btCollisionObject& o = *c.object;
    o.setCollisionShape(c.shape.get());
    o.setWorldTransform(shapeWorldTransform(c));
    o.setInterpolationWorldTransform(o.getWorldTransform());
    const PhysicsMaterial& m = c.collider->physicsMaterial();
    o.setFriction(m.friction);
    o.setRestitution(m.bounciness);
    int flags = o.getCollisionFlags() &
                ~(btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_KINEMATIC_OBJECT |
                  btCollisionObject::CF_NO_CONTACT_RESPONSE | btCollisionObject::CF_CHARACTER_OBJECT);
    switch (c.role) {
        case Role::Trigger:
            flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
            flags |= c.body ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT;
            break;
        case Role::Character:
            flags |= btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_CHARACTER_OBJECT;
            break;
        default:
            flags |= btCollisionObject::CF_STATIC_OBJECT;
            break;
    }
    o.setCollisionFlags(flags);
    // Objects that move between steps stay awake so their pairs are re-tested;
    // resting static ones sleep, which spares Bullet pairs with sleeping bodies.
    bool moves = c.role == Role::Character || (c.role == Role::Trigger && c.body);
    o.forceActivationState(moves ? DISABLE_DEACTIVATION : ISLAND_SLEEPING);
    world_->addCollisionObject(&o, btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
    c.inWorld = true;
}

void BulletPhysics::removeStandalone(ColliderRec& c) {
    if (c.inWorld && c.object) world_->removeCollisionObject(c.object.get());
    c.inWorld = false;
}

void BulletPhysics::removeBodyFromWorld(BodyRec& b) {
    if (b.inWorld && b.body) world_->removeRigidBody(b.body.get());
    b.inWorld = false;
}

void BulletPhysics::rebuildBody(BodyRec& b) {
    b.dirty = false;
    Rigidbody& rb = *b.rb;
    b.transform = &rb.transform();
    b.layer = rb.gameObject().layer();
    if (!b.compound) b.compound = std::make_unique<btCompoundShape>(true, 4);
    removeBodyFromWorld(b);
    while (b.compound->getNumChildShapes() > 0)
        b.compound->removeChildShapeByIndex(b.compound->getNumChildShapes() - 1);
    std::sort(b.children.begin(), b.children.end(),
              [](const ColliderRec* x, const ColliderRec* y) { return x->id < y->id; });
    const btTransform bodyWorld = bt(b.transform->position(), b.transform->rotation());
    const btTransform inv = bodyWorld.inverse();
    for (size_t i = 0; i < b.children.size(); ++i) {
        ColliderRec* c = b.children[i];
        b.compound->addChildShape(inv * shapeWorldTransform(*c), c->shape.get());
        c->childIndex = int(i);
        c->version = c->transform->version();
    }
    b.compound->recalculateLocalAabb();
    b.hears =
        std::any_of(b.children.begin(), b.children.end(), [](const ColliderRec* c) { return c->hears; });
    if (!b.body) {
        btRigidBody::btRigidBodyConstructionInfo info(1.f, nullptr, b.compound.get());
        b.body = std::make_unique<btRigidBody>(info);
        b.body->setUserPointer(static_cast<ObjectRec*>(&b));
    }
    b.body->setCollisionShape(b.compound.get());
    b.body->setWorldTransform(bodyWorld);
    b.body->setInterpolationWorldTransform(bodyWorld);
    b.missedStep = false;
    configureBody(b);
    world_->addRigidBody(b.body.get(), btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
    // Adding resets gravity for bodies that use the world's; set ours after.
    b.body->setGravity(rb.useGravity() && !rb.isKinematic() ? bt(gravity_) : btVector3(0, 0, 0));
    b.inWorld = true;
    b.version = b.transform->version();
}

void BulletPhysics::configureBody(BodyRec& b) {
    Rigidbody& rb = *b.rb;
    btRigidBody& body = *b.body;
    const bool kinematic = rb.isKinematic();
    const bool wasKinematic = b.role == Role::Kinematic;
    b.role = kinematic ? Role::Kinematic : Role::Dynamic;
    int flags = body.getCollisionFlags() &
                ~(btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_KINEMATIC_OBJECT);
    if (kinematic) {
        body.setMassProps(0.f, btVector3(0, 0, 0));
        body.setCollisionFlags(flags | btCollisionObject::CF_KINEMATIC_OBJECT);
        body.forceActivationState(DISABLE_DEACTIVATION);
    } else {
        const float mass = std::max(rb.mass(), 1e-3f);
        btVector3 inertia(0, 0, 0);
        if (b.compound->getNumChildShapes() > 0)
            b.compound->calculateLocalInertia(mass, inertia);
        else
            inertia = btVector3(1, 1, 1) * (0.1f * mass);  // a 0.5 m ball
        body.setMassProps(mass, inertia);
        body.setCollisionFlags(flags);
        if (wasKinematic) {
            // A body let go (a ragdoll's bones) starts from rest: the speed Bullet
            // derived from its last transform change may be a teleport.
            body.setLinearVelocity(btVector3(0, 0, 0));
            body.setAngularVelocity(btVector3(0, 0, 0));
        }
        body.forceActivationState(ACTIVE_TAG);
        body.setDeactivationTime(0);
    }
    body.updateInertiaTensor();
    body.setDamping(bulletDamping(rb.drag(), fixedDt_), bulletDamping(rb.angularDrag(), fixedDt_));
    const uint32_t k = rb.constraints();
    body.setLinearFactor(btVector3((k & FreezePositionX) ? 0 : 1, (k & FreezePositionY) ? 0 : 1,
                                   (k & FreezePositionZ) ? 0 : 1));
    body.setAngularFactor(btVector3((k & FreezeRotationX) ? 0 : 1, (k & FreezeRotationY) ? 0 : 1,
                                    (k & FreezeRotationZ) ? 0 : 1));
    if (rb.useGravity())
        body.setFlags(body.getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
    else
        body.setFlags(body.getFlags() | BT_DISABLE_WORLD_GRAVITY);
    body.setSleepingThresholds(0.15f, 0.2f);
    if (rb.continuousCollision() && b.compound->getNumChildShapes() > 0) {
        btVector3 mn, mx;
        b.compound->getAabb(btTransform::getIdentity(), mn, mx);
        btVector3 ext = mx - mn;
        float smallest = std::max(std::min({ext.x(), ext.y(), ext.z()}), 0.01f);
        body.setCcdMotionThreshold(smallest * 0.5f);
        body.setCcdSweptSphereRadius(smallest * 0.4f);
    } else {
        body.setCcdMotionThreshold(0.f);
        body.setCcdSweptSphereRadius(0.f);
    }
    const PhysicsMaterial& m = b.children.empty() ? PhysicsMaterial::find("Default")
                                                  : b.children.front()->collider->physicsMaterial();
    body.setFriction(m.friction);
    body.setRestitution(m.bounciness);
}

void BulletPhysics::readdAll() {
    for (auto& c : colliders_)
        if (c->inWorld) {
            world_->removeCollisionObject(c->object.get());
            c->inWorld = false;
            addStandalone(*c);
        }
    for (auto& b : bodies_)
        if (b->inWorld) b->dirty = true;
    structureDirty_ = true;
}

// The broadphase asked pairAllowed when a pair first overlapped. An object that
// comes to hear trigger callbacks (a component added) is re-added, so the pairs
// it was refused are found again; one that stops hearing keeps its pairs.
void BulletPhysics::refreshHearing() {
    if (!world_ptr_ || world_ptr_->componentSerial() == heardSerial_) return;
    heardSerial_ = world_ptr_->componentSerial();
    for (auto& c : colliders_) {
        const bool h = hearsTriggers(c->collider->gameObject());
        if (h == c->hears) continue;
        c->hears = h;
        if (!h) continue;
        if (c->inCompound && c->body) {
            c->body->dirty = true;
            structureDirty_ = true;
        } else if (c->inWorld) {
            world_->removeCollisionObject(c->object.get());
            c->inWorld = false;
            addStandalone(*c);
        }
    }
    flush();
}

// --- transforms ---

void BulletPhysics::untag(Transform* t) {
    if (!t) return;
    const uint32_t tag = t->watchTag();
    if (tag == 0 || tag > slots_.size() || slots_[tag - 1].transform != t) return;
    slots_[tag - 1].transform = nullptr;
    t->setWatchTag(0);
    syncListDirty_ = true;
}

void BulletPhysics::rebuildSyncList() {
    syncListDirty_ = false;
    for (const SyncSlot& s : slots_)
        if (s.transform) s.transform->setWatchTag(0);
    slots_.clear();
    slotRecs_.clear();
    // Slot per transform (a bone's body and its collider share one), then the records grouped by slot.
    std::vector<std::pair<uint32_t, ObjectRec*>> tagged;
    auto add = [&](Transform* t, ObjectRec* r) {
        if (t->watchTag() == 0) {
            slots_.push_back({t, 0, 0});
            t->setWatchTag(uint32_t(slots_.size()));
        }
        tagged.push_back({t->watchTag() - 1, r});
        ++slots_[t->watchTag() - 1].count;
    };
    for (auto& b : bodies_)
        if (b->inWorld) add(b->transform, b.get());
    for (auto& c : colliders_)
        if (c->inWorld || c->inCompound) add(c->transform, c.get());
    uint32_t at = 0;
    for (SyncSlot& s : slots_) {
        s.first = at;
        at += s.count;
        s.count = 0;
    }
    slotRecs_.resize(at);
    for (auto& [slot, rec] : tagged) {
        SyncSlot& s = slots_[slot];
        slotRecs_[s.first + s.count++] = rec;
    }
    // Rigs: each lazy slot joins the rig of the transform above its topmost lazy ancestor.
    // Everything is brought up to date right after a rebuild, so no bone starts stale.
    for (auto& b : bodies_) b->stale = false;
    rigs_.clear();
    pendingRigs_.clear();
    std::vector<uint8_t> lazy(slots_.size());
    for (size_t i = 0; i < slots_.size(); ++i) lazy[i] = lazySlot(slots_[i]);
    auto slotOf = [&](const Transform* t) -> int32_t {
        const uint32_t tag = t->watchTag();
        return tag != 0 && tag <= slots_.size() && slots_[tag - 1].transform == t && lazy[tag - 1]
                   ? int32_t(tag - 1)
                   : -1;
    };
    // Parents before children, so a rig lists a bone after the bone above it.
    std::vector<uint32_t> order;
    for (size_t i = 0; i < slots_.size(); ++i)
        if (lazy[i]) order.push_back(uint32_t(i));
    std::stable_sort(order.begin(), order.end(), [&](uint32_t x, uint32_t y) {
        return depthOf(slots_[x].transform) < depthOf(slots_[y].transform);
    });
    std::unordered_map<const Transform*, int32_t> rigOf;
    for (uint32_t i : order) {
        SyncSlot& s = slots_[i];
        Transform* top = s.transform;
        while (top->parent() && slotOf(top->parent()) >= 0) top = top->parent();
        Transform* root = top->parent() ? top->parent() : top;
        auto [it, fresh] = rigOf.try_emplace(root, int32_t(rigs_.size()));
        if (fresh) {
            rigs_.emplace_back();
            rigs_.back().root = root;
        }
        Rig& g = rigs_[size_t(it->second)];
        BodyRec* body = nullptr;
        for (uint32_t k = 0; k < s.count; ++k)
            if (slotRecs_[s.first + k]->kind == ObjectRec::Kind::Body)
                body = static_cast<BodyRec*>(slotRecs_[s.first + k]);
        if (!body) continue;  // a slot of shapes alone follows its body's slot
        btVector3 mn(0, 0, 0), mx(0, 0, 0);
        if (body->compound->getNumChildShapes() > 0)
            body->compound->getAabb(btTransform::getIdentity(), mn, mx);
        body->reach = btVector3(std::max(std::abs(mn.x()), std::abs(mx.x())),
                                std::max(std::abs(mn.y()), std::abs(mx.y())),
                                std::max(std::abs(mn.z()), std::abs(mx.z())))
                          .length();
        int32_t parent = -1;
        if (const Transform* up = s.transform->parent(); up && up != root) {
            const int32_t ps = slotOf(up);
            if (ps >= 0 && slots_[size_t(ps)].rig == it->second) parent = slots_[size_t(ps)].bone;
        }
        s.rig = it->second;
        s.bone = int32_t(g.bones.size());
        g.bones.push_back({body, body->transform, body->reach, i, parent});
    }
    // A character's bones hang from one bone (the hips): a sphere on it is half the size.
    for (Rig& g : rigs_) {
        g.hub = g.root;
        int tops = 0;
        for (const RigBone& bone : g.bones)
            if (bone.parent < 0) {
                ++tops;
                g.hub = bone.body->transform;
            }
        if (tops != 1 || g.hub->parent() != g.root) g.hub = g.root;
    }
}

// A slot whose records are all kinematic bodies and the shapes they carry on their
// own transform: its Bullet pose follows from the transform alone, and nothing
// but queries and steps looks at it.
bool BulletPhysics::lazySlot(const SyncSlot& s) const {
    if (!s.transform || s.count == 0) return false;
    for (uint32_t k = 0; k < s.count; ++k) {
        const ObjectRec* r = slotRecs_[s.first + k];
        const BodyRec* b = nullptr;
        if (r->kind == ObjectRec::Kind::Body) {
            b = static_cast<const BodyRec*>(r);
        } else {
            const auto* c = static_cast<const ColliderRec*>(r);
            if (!c->inCompound || !c->body || c->transform != c->body->transform) return false;
            b = c->body;
        }
        if (b->role != Role::Kinematic || !b->inWorld || b->transform != s.transform || !b->followers.empty())
            return false;
        for (const ColliderRec* c : b->children)
            if (c->transform != b->transform) return false;
    }
    return true;
}

// Asked of every collider that moved: its world scale is read only when a scale
// or a parent changed since it last matched.
bool BulletPhysics::scaleChanged(const ColliderRec& c) const {
    const uint64_t v = c.transform->scaleVersion();
    if (v == c.scaleCheckedVersion) return false;
    const ColliderShape s = c.collider->shape();
    const bool changed =
        s != ColliderShape::Character && s != ColliderShape::Terrain &&
        glm::any(glm::greaterThan(glm::abs(glm::abs(c.transform->lossyScale()) - c.builtScale), Vec3(1e-5f)));
    if (!changed) c.scaleCheckedVersion = v;
    return changed;
}

namespace {

float scaleBound(const Transform& t) {
    const Vec3 ls = glm::abs(t.localScale());
    return std::max(1.f, std::max(ls.x, std::max(ls.y, ls.z)));
}

// Whether a sphere touches the query's capsule.
bool touches(const BulletPhysics::QueryBound& q, const btVector3& center, float radius) {
    const btVector3 d = q.to - q.from;
    const float len2 = d.length2();
    const float f = len2 > 0.f ? std::clamp((center - q.from).dot(d) / len2, 0.f, 1.f) : 0.f;
    const float r = radius + q.radius;
    return (q.from + d * f - center).length2() <= r * r;
}

// Bullet pads every bound by its contact threshold; a little more covers rounding.
float padded(float radius) {
    return radius * 1.001f + gContactBreakingThreshold + 1e-3f;
}

}  // namespace

// The rig's bound: a sphere on its hub. A bone's origin lies at most the sum of
// the offsets on its way up to the hub, each stretched by at most the scales
// above it (each taken as no less than 1, so one product bounds every partial
// one); its shapes reach `reach` further. Rotations, whatever the animation does
// with them, stay inside.
void BulletPhysics::measureRig(Rig& g) {
    g.boundStale = false;
    g.center = bt(g.hub->position());
    float above = 1.f;
    for (const Transform* a = g.hub; a; a = a->parent()) above *= scaleBound(*a);
    reachScratch_.resize(2 * g.bones.size());
    float radius = 0.f;
    for (size_t i = 0; i < g.bones.size(); ++i) {
        const RigBone& bone = g.bones[i];
        const Transform* t = bone.transform;
        float offsets = 0.f, stretch = above;
        if (t == g.hub) {
            // The centre itself.
        } else if (bone.parent >= 0) {
            // Parents come first: carry on from the bone above.
            offsets = reachScratch_[2 * size_t(bone.parent)] +
                      glm::length(t->localPosition()) * reachScratch_[2 * size_t(bone.parent) + 1];
            stretch = reachScratch_[2 * size_t(bone.parent) + 1] * scaleBound(*t);
        } else {
            const Transform* p = t;
            std::vector<const Transform*> chain;
            for (; p && p != g.hub; p = p->parent()) chain.push_back(p);
            if (!p) {  // not under the centre after all: reach everywhere
                radius = std::numeric_limits<float>::infinity();
                break;
            }
            for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
                offsets += glm::length((*it)->localPosition()) * stretch;
                stretch *= scaleBound(**it);
            }
        }
        reachScratch_[2 * i] = offsets;
        reachScratch_[2 * i + 1] = stretch;
        radius = std::max(radius, offsets + bone.reach);
    }
    g.radius = padded(radius);
}

void BulletPhysics::syncSlot(const SyncSlot& s, bool& rescaled) {
    for (uint32_t k = 0; k < s.count; ++k) syncRecord(*slotRecs_[s.first + k], rescaled);
}

bool BulletPhysics::syncRig(Rig& g, const QueryBound* q, bool& rescaled) {
    if (q) {
        if (g.boundStale) measureRig(g);
        if (!touches(*q, g.center, g.radius)) return true;
    }
    bool left = false;
    for (const RigBone& bone : g.bones) {
        BodyRec& b = *bone.body;
        if (!b.stale) continue;
        if (q && !touches(*q, bt(b.transform->position()), padded(b.reach))) {
            left = true;
            continue;
        }
        syncSlot(slots_[bone.slot], rescaled);
        b.stale = false;
    }
    g.pending = left;
    return left;
}

void BulletPhysics::syncTransforms() {
    sync(SyncMode::Everything);
}

void BulletPhysics::sync(SyncMode mode, const QueryBound* q) {
    flush();
    bool all = !world_ptr_;
    if (syncListDirty_) {
        rebuildSyncList();
        all = true;  // what moved while the list was stale was not queued
    }
    if (world_ptr_) {
        world_ptr_->takeWatchedChanges(changed_);
        if (changed_.empty() && !all && (pendingRigs_.empty() || mode == SyncMode::Mark)) return;
    }
    bool rescaled = false;
    if (all) {
        for (ObjectRec* r : slotRecs_) syncRecord(*r, rescaled);
        for (Rig& g : rigs_) g.pending = false;
        for (auto& b : bodies_) b->stale = false;
        pendingRigs_.clear();
    } else {
        for (Transform* t : changed_) {
            const uint32_t tag = t->watchTag();
            if (tag == 0 || tag > slots_.size() || slots_[tag - 1].transform != t) continue;
            SyncSlot& s = slots_[tag - 1];
            if (s.rig >= 0) {
                // A collider whose scale changed is rebuilt now, as it always was. (A
                // rig slot's colliders are all on its transform.)
                bool scaled = false;
                if (t->scaleVersion() != s.scaleChecked) {
                    for (uint32_t i = 0; i < s.count && !scaled; ++i) {
                        const ObjectRec* r = slotRecs_[s.first + i];
                        scaled = r->kind == ObjectRec::Kind::Collider &&
                                 scaleChanged(*static_cast<const ColliderRec*>(r));
                    }
                    if (!scaled) s.scaleChecked = t->scaleVersion();
                }
                Rig& g = rigs_[size_t(s.rig)];
                g.boundStale = true;
                if (!g.pending) {
                    g.pending = true;
                    pendingRigs_.push_back(uint32_t(s.rig));
                }
                if (!scaled && s.bone >= 0) {
                    g.bones[size_t(s.bone)].body->stale = true;
                    continue;
                }
            }
            syncSlot(s, rescaled);
        }
        if (mode == SyncMode::Step && !pendingRigs_.empty()) {
            // What the step may pair with a bone, where it may be during the step: its
            // bounds over its last move and the next, with room for Bullet's margins.
            partnerBoxes_.clear();
            int kinematicHears = -1;
            const float dt = fixedDt_;
            auto add = [&](const btCollisionObject& o, const btVector3& v) {
                btVector3 mn, mx, mn2, mx2;
                o.getCollisionShape()->getAabb(o.getWorldTransform(), mn, mx);
                o.getCollisionShape()->getAabb(o.getInterpolationWorldTransform(), mn2, mx2);
                mn.setMin(mn2);
                mx.setMax(mx2);
                const float pad = 2.f * v.length() * dt + gravity_.length() * dt * dt + 0.5f;
                partnerBoxes_.push_back({mn - btVector3(pad, pad, pad), mx + btVector3(pad, pad, pad)});
            };
            for (auto& b : bodies_)
                if (b->inWorld && b->dynamic()) add(*b->body, b->body->getLinearVelocity());
            for (auto& c : colliders_)
                if (c->inWorld && c->object && seeksBones(*c, kinematicHears)) add(*c->object, {0, 0, 0});
        }
        // The stale bones the query may reach (all of them for a plain sync).
        size_t kept = 0;
        for (uint32_t i : pendingRigs_) {
            Rig& g = rigs_[i];
            bool left = true;
            switch (mode) {
                case SyncMode::Everything:
                    left = syncRig(g, nullptr, rescaled);
                    break;
                case SyncMode::Query:
                    left = syncRig(g, q, rescaled);
                    break;
                case SyncMode::Mark:
                    break;
                case SyncMode::Step:
                    if (nearPartner(g))
                        left = syncRig(g, nullptr, rescaled);
                    else
                        passStep(g);
                    break;
            }
            if (left) pendingRigs_[kept++] = i;
        }
        pendingRigs_.resize(kept);
    }
    if (rescaled) {
        structureDirty_ = true;
        flush();
    }
}

// Like the broadphase's rule: dynamic bodies, and triggers someone hears.
bool BulletPhysics::seeksBones(const ObjectRec& r, int& kinematicHears) const {
    if (r.role == Role::Dynamic) return true;
    if (r.role != Role::Trigger) return false;
    if (r.hears) return true;
    if (kinematicHears < 0) kinematicHears = kinematicHearsTriggers() ? 1 : 0;
    return kinematicHears == 1;
}

// Whether a partner of the step may meet the rig where it is, or where Bullet
// still has its stale bones.
bool BulletPhysics::nearPartner(Rig& g) {
    if (partnerBoxes_.empty()) return false;
    if (g.boundStale) measureRig(g);
    const btVector3 r(g.radius, g.radius, g.radius);
    btVector3 mn = g.center - r, mx = g.center + r;
    for (const RigBone& bone : g.bones) {
        if (!bone.body->stale) continue;
        const btBroadphaseProxy* p = bone.body->body->getBroadphaseHandle();
        if (!p) continue;
        mn.setMin(p->m_aabbMin);
        mx.setMax(p->m_aabbMax);
    }
    for (const auto& [pmn, pmx] : partnerBoxes_)
        if (TestAabbAgainstAabb2(mn, mx, pmn, pmx)) return true;
    return false;
}

// A step goes by without the rig's stale bones: keep where each was, so the speed
// Bullet gives a bone once it is brought up to date is measured from this step.
void BulletPhysics::passStep(Rig& g) {
    for (const RigBone& bone : g.bones) {
        BodyRec& b = *bone.body;
        if (!b.stale) continue;
        b.prevStepPose = b.missedStep ? b.lastStepPose : b.body->getInterpolationWorldTransform();
        b.lastStepPose = bt(b.transform->position(), b.transform->rotation());
        b.missedStep = true;
    }
}

void BulletPhysics::syncRecord(ObjectRec& rec, bool& rescaled) {
    // Our own writes (write-back, character moves) note their version in the record.
    const bool isBody = rec.kind == ObjectRec::Kind::Body;
    const Transform* t =
        isBody ? static_cast<BodyRec&>(rec).transform : static_cast<ColliderRec&>(rec).transform;
    uint64_t& recorded = isBody ? static_cast<BodyRec&>(rec).version : static_cast<ColliderRec&>(rec).version;
    const uint64_t v = t->version();
    if (v == recorded) return;
    recorded = v;
    if (isBody) {
        bodyMoved(static_cast<BodyRec&>(rec));
        return;
    }
    auto& c = static_cast<ColliderRec&>(rec);
    if (scaleChanged(c)) {
        c.dirty = true;
        rescaled = true;
        return;
    }
    if (c.inCompound) {
        BodyRec& b = *c.body;
        if (c.transform == b.transform) return;
        const btTransform rel =
            bt(b.transform->position(), b.transform->rotation()).inverse() * shapeWorldTransform(c);
        const btTransform& cur = b.compound->getChildTransform(c.childIndex);
        const btQuaternion dq = rel.getRotation() - cur.getRotation();
        if (!(rel.getOrigin() - cur.getOrigin()).fuzzyZero() || dq.length2() > SIMD_EPSILON) {
            b.compound->updateChildTransform(c.childIndex, rel, true);
            world_->updateSingleAabb(b.body.get());
        }
    } else {
        updateStandalonePose(c);
    }
}

void BulletPhysics::updateStandalonePose(ColliderRec& c) {
    if (!c.object || !c.inWorld) return;
    c.object->setWorldTransform(shapeWorldTransform(c));
    world_->updateSingleAabb(c.object.get());
}

void BulletPhysics::bodyMoved(BodyRec& b) {
    const btTransform t = bt(b.transform->position(), b.transform->rotation());
    btRigidBody& body = *b.body;
    body.setWorldTransform(t);
    if (b.missedStep) {
        // Bullet measures the next step's speed from where the bone was at the last one.
        body.setInterpolationWorldTransform(b.lastStepPose);
        b.missedStep = false;
    }
    if (b.dynamic()) {
        // Game code placed a moving body: teleport it there.
        body.setInterpolationWorldTransform(t);
        body.activate(true);
    }
    world_->updateSingleAabb(&body);
}

void BulletPhysics::writeBack() {
    std::vector<BodyRec*>& written = scratch_.written;
    written.clear();
    for (BodyRec* b : bodiesByDepth_) {
        if (!b->dynamic() || !b->inWorld || !b->body->isActive()) continue;
        const btTransform& t = b->body->getWorldTransform();
        b->transform->setPositionAndRotation(toVec(t.getOrigin()), toQuat(t.getRotation()));
        written.push_back(b);
    }
    // Everything carried by a body moved with it; note that so it is not mistaken for game code moving it.
    for (BodyRec* b : written) {
        b->version = b->transform->version();
        for (ColliderRec* c : b->children) c->version = c->transform->version();
        for (ColliderRec* c : b->followers) {
            updateStandalonePose(*c);
            c->version = c->transform->version();
        }
    }
}

// --- the step ---

void BulletPhysics::fixedStep(float dt) {
    fixedDt_ = dt;
    flush();
    refreshHearing();
    // Layers are read live by queries; the broadphase only needs them per step.
    for (auto& c : colliders_)
        if (c->inWorld && c->layer != c->collider->gameObject().layer()) {
            c->layer = c->collider->gameObject().layer();
            world_->removeCollisionObject(c->object.get());
            c->inWorld = false;
            addStandalone(*c);
        }
    for (auto& b : bodies_)
        if (b->inWorld && b->layer != b->rb->gameObject().layer()) {
            b->dirty = true;
            structureDirty_ = true;
        }
    sync(SyncMode::Step);
    applySprings(dt);
    for (auto& b : bodies_)
        if (b->inWorld && b->dynamic()) b->preStepVelocity = toVec(b->body->getLinearVelocity());
    world_->stepSimulation(dt, 0, dt);
    writeBack();
    processContacts();
}

// --- rigidbody state ---

namespace {

// A bone a step went by without moved as Bullet would have seen it between its two poses.
btVector3 missedVelocity(const BodyRec& b, float dt, bool angular) {
    btVector3 lin, ang;
    btTransformUtil::calculateVelocity(b.prevStepPose, b.lastStepPose, dt, lin, ang);
    return angular ? ang : lin;
}

}  // namespace

Vec3 BulletPhysics::velocity(Rigidbody& rb) {
    BodyRec* b = bodyRec(rb);
    if (b && b->missedStep) return toVec(missedVelocity(*b, fixedDt_, false));
    return b ? toVec(b->body->getLinearVelocity()) : Vec3(0);
}

void BulletPhysics::setVelocity(Rigidbody& rb, const Vec3& v) {
    BodyRec* b = bodyRec(rb);
    if (!b || !b->dynamic()) return;
    b->body->setLinearVelocity(bt(v) * b->body->getLinearFactor());
    b->body->activate(true);
}

Vec3 BulletPhysics::angularVelocity(Rigidbody& rb) {
    BodyRec* b = bodyRec(rb);
    if (b && b->missedStep) return toVec(missedVelocity(*b, fixedDt_, true));
    return b ? toVec(b->body->getAngularVelocity()) : Vec3(0);
}

void BulletPhysics::setAngularVelocity(Rigidbody& rb, const Vec3& w) {
    BodyRec* b = bodyRec(rb);
    if (!b || !b->dynamic()) return;
    b->body->setAngularVelocity(bt(w) * b->body->getAngularFactor());
    b->body->activate(true);
}

void BulletPhysics::addForce(Rigidbody& rb, const Vec3& force, const Vec3* atPoint, ForceMode mode) {
    BodyRec* b = bodyRec(rb);
    if (!b || !b->dynamic()) return;
    btRigidBody& body = *b->body;
    const float mass = body.getInvMass() > 0.f ? 1.f / body.getInvMass() : 0.f;
    btVector3 f = bt(force);
    const btVector3 rel = atPoint ? bt(*atPoint) - body.getCenterOfMassPosition() : btVector3(0, 0, 0);
    switch (mode) {
        case ForceMode::Acceleration:
            f *= mass;
            [[fallthrough]];
        case ForceMode::Force:
            atPoint ? body.applyForce(f, rel) : body.applyCentralForce(f);
            break;
        case ForceMode::VelocityChange:
            f *= mass;
            [[fallthrough]];
        case ForceMode::Impulse:
            atPoint ? body.applyImpulse(f, rel) : body.applyCentralImpulse(f);
            break;
    }
    body.activate(true);
}

void BulletPhysics::addTorque(Rigidbody& rb, const Vec3& torque, ForceMode mode) {
    BodyRec* b = bodyRec(rb);
    if (!b || !b->dynamic()) return;
    btRigidBody& body = *b->body;
    btVector3 t = bt(torque);
    auto timesInertia = [&](const btVector3& v) {
        const btMatrix3x3& inv = body.getInvInertiaTensorWorld();
        return std::abs(inv.determinant()) > 1e-12f ? inv.inverse() * v : btVector3(0, 0, 0);
    };
    switch (mode) {
        case ForceMode::Force:
            body.applyTorque(t);
            break;
        case ForceMode::Acceleration:
            body.applyTorque(timesInertia(t));
            break;
        case ForceMode::Impulse:
            body.applyTorqueImpulse(t);
            break;
        case ForceMode::VelocityChange:
            body.setAngularVelocity(body.getAngularVelocity() + t * body.getAngularFactor());
            break;
    }
    body.activate(true);
}

Vec3 BulletPhysics::worldCenterOfMass(Rigidbody& rb) {
    BodyRec* b = bodyRec(rb);
    if (b && b->stale) syncTransforms();
    return b ? toVec(b->body->getCenterOfMassPosition()) : rb.transform().position();
}

bool BulletPhysics::isSleeping(Rigidbody& rb) {
    BodyRec* b = bodyRec(rb);
    return b && b->dynamic() && b->body->getActivationState() == ISLAND_SLEEPING;
}

void BulletPhysics::wakeUp(Rigidbody& rb) {
    if (BodyRec* b = bodyRec(rb); b && b->dynamic()) b->body->activate(true);
}

void BulletPhysics::sleep(Rigidbody& rb) {
    BodyRec* b = bodyRec(rb);
    if (!b || !b->dynamic()) return;
    b->body->setLinearVelocity(btVector3(0, 0, 0));
    b->body->setAngularVelocity(btVector3(0, 0, 0));
    b->body->setActivationState(ISLAND_SLEEPING);
}

}  // namespace bullet
}  // namespace engine
