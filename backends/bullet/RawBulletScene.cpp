/*
 * Keeps a bare Bullet world of fixed shapes, answers ray and sphere tests against it and walks one
 * capsule character through it. Bullet holds plain pointers to what it is given, so Impl owns each
 * shape and object and the destructor unregisters them before they are freed. The world is never
 * stepped as a whole: stepCharacter runs the controller directly and then refreshes the overlap
 * pairs it depends on. addCharacter must come before stepCharacter and characterPosition, which
 * use the character without checking for it.
 */
#include "backends/bullet/RawBulletScene.h"

#include <BulletCollision/CollisionDispatch/btGhostObject.h>
#include <BulletDynamics/Character/btKinematicCharacterController.h>
#include <btBulletDynamicsCommon.h>

namespace engine::bullet {

// Member order matters. The world takes the addresses of the four members above it, so it is built
// after them and destroyed before them. The members below it are destroyed earlier still, hence
// the unregistering in ~RawBulletScene.
struct RawBulletScene::Impl {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    btGhostPairCallback ghostPairs;
    std::vector<std::unique_ptr<btCollisionShape>> shapes;
    std::vector<std::unique_ptr<btCollisionObject>> objects;
    std::unique_ptr<btPairCachingGhostObject> ghost;
    std::unique_ptr<btCapsuleShape> capsule;
    std::unique_ptr<btKinematicCharacterController> character;
    std::vector<const btCollisionObject*> found;

    void add(std::unique_ptr<btCollisionShape> shape, const Vec3& at) {
        auto o = std::make_unique<btCollisionObject>();
        o->setCollisionShape(shape.get());
        o->setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(at.x, at.y, at.z)));
        // The XOR clears the static bit from the mask, so fixed objects never pair with each
        // other.
        world.addCollisionObject(o.get(), btBroadphaseProxy::StaticFilter,
                                 btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter);
        // Moving the pointers into the vectors leaves the shape and object at the addresses the
        // world already holds.
        shapes.push_back(std::move(shape));
        objects.push_back(std::move(o));
    }
};

RawBulletScene::RawBulletScene() : impl_(std::make_unique<Impl>()) {
    impl_->world.setGravity(btVector3(0, -9.81f, 0));
    // Without this callback a ghost object's own pair list stays empty, and the character would
    // find nothing to collide with.
    impl_->broadphase.getOverlappingPairCache()->setInternalGhostPairCallback(&impl_->ghostPairs);
}

RawBulletScene::~RawBulletScene() {
    auto& w = impl_->world;
    // The character and ghost are null if addCharacter was never called.
    if (impl_->character) w.removeAction(impl_->character.get());
    if (impl_->ghost) w.removeCollisionObject(impl_->ghost.get());
    for (auto& o : impl_->objects) w.removeCollisionObject(o.get());
}

void RawBulletScene::addBox(const Vec3& c, const Vec3& size) {
    // Bullet takes half extents: a size of (2, 1, 4) becomes (1, 0.5, 2).
    impl_->add(std::make_unique<btBoxShape>(btVector3(size.x, size.y, size.z) * 0.5f), c);
}

void RawBulletScene::addSphere(const Vec3& c, float r) {
    impl_->add(std::make_unique<btSphereShape>(r), c);
}

void RawBulletScene::addCapsule(const Vec3& c, float r, float h) {
    // h includes both caps and should be at least 2 * r: radius 0.5 and height 2 leave a cylinder
    // of 1.
    impl_->add(std::make_unique<btCapsuleShape>(r, h - 2 * r), c);
}

bool RawBulletScene::closestRay(const Vec3& from, const Vec3& to) {
    const btVector3 a(from.x, from.y, from.z), b(to.x, to.y, to.z);
    btCollisionWorld::ClosestRayResultCallback cb(a, b);
    impl_->world.rayTest(a, b, cb);
    return cb.hasHit();
}

size_t RawBulletScene::sphereContacts(const Vec3& c, float r) {
    struct Collect : btCollisionWorld::ContactResultCallback {
        std::vector<const btCollisionObject*>* out;
        const btCollisionObject* probe;
        // Called for each contact point, so an object touched at several points is listed several
        // times. The probe may be on either side of the pair; the other side is the one recorded.
        btScalar addSingleResult(btManifoldPoint&, const btCollisionObjectWrapper* w0, int, int,
                                 const btCollisionObjectWrapper* w1, int, int) override {
            out->push_back(w0->getCollisionObject() == probe ? w1->getCollisionObject()
                                                             : w0->getCollisionObject());
            return 0;
        }
    };
    btSphereShape sphere(r);
    // The probe lives on the stack and never joins the world; contactTest needs it only during the
    // call.
    btCollisionObject probe;
    probe.setCollisionShape(&sphere);
    probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(c.x, c.y, c.z)));
    impl_->found.clear();
    Collect cb;
    cb.out = &impl_->found;
    cb.probe = &probe;
    impl_->world.contactTest(&probe, cb);
    return impl_->found.size();
}

// Call once per scene. The capsule comes first because both the ghost and the controller point at
// it.
void RawBulletScene::addCharacter(const Vec3& p, float radius, float height, float stepHeight) {
    impl_->capsule = std::make_unique<btCapsuleShape>(radius, height - 2 * radius);
    impl_->ghost = std::make_unique<btPairCachingGhostObject>();
    impl_->ghost->setCollisionShape(impl_->capsule.get());
    impl_->ghost->setCollisionFlags(btCollisionObject::CF_CHARACTER_OBJECT);
    impl_->ghost->setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(p.x, p.y, p.z)));
    impl_->world.addCollisionObject(impl_->ghost.get(), btBroadphaseProxy::CharacterFilter,
                                    btBroadphaseProxy::StaticFilter | btBroadphaseProxy::DefaultFilter);
    // Bullet's controller defaults to +X up and turns its ghost over: give it Y and put it back.
    impl_->character = std::make_unique<btKinematicCharacterController>(
        impl_->ghost.get(), impl_->capsule.get(), stepHeight, btVector3(0, 1, 0));
    impl_->character->warp(btVector3(p.x, p.y, p.z));
    impl_->world.addAction(impl_->character.get());
}

void RawBulletScene::stepCharacter(const Vec3& walk, float dt) {
    // Bullet takes this as the distance to cover in one step, not a speed: walking 5 m/s at a dt
    // of 0.02 means a length of 0.1. dt itself drives the vertical motion.
    impl_->character->setWalkDirection(btVector3(walk.x, walk.y, walk.z));
    impl_->character->updateAction(&impl_->world, dt);
    // The controller reads the ghost's pairs; a world step would refresh them.
    impl_->broadphase.calculateOverlappingPairs(&impl_->dispatcher);
}

Vec3 RawBulletScene::characterPosition() const {
    // This is the capsule's centre, not its feet.
    const btVector3 o = impl_->ghost->getWorldTransform().getOrigin();
    return {o.x(), o.y(), o.z()};
}

}  // namespace engine::bullet
