// A character's kinematic bones reach Bullet only when something may meet them:
// whatever moved them while nothing looked, a ray, a falling body or a walking
// capsule meets them where the scene has them, never where they were.
#include <gtest/gtest.h>

#include "tests/engine/physics/PhysicsScene.h"

using namespace physics_test;

namespace {

// A root without a body, hips under it and a long arm under the hips, each bone a
// kinematic body of its own, the way the zombie templates build them.
struct Rig : Scene {
    GameObject& root;
    BoxCollider& hips;
    BoxCollider& hand;
    explicit Rig(const Vec3& at = {0, 0, 0})
        : root(object("Zombie", at)),
          hips(bone("Hips", at + Vec3(0, 1, 0), &root.transform())),
          hand(bone("Hand", at + Vec3(0, 1, 1.5f), &hips.transform())) {
        ground();
        frames(2);
    }
    BoxCollider& bone(const char* name, const Vec3& at, Transform* parent) {
        auto& c = box(name, at, {0.3f, 0.3f, 0.3f}, parent);
        c.gameObject().addComponent<Rigidbody>().setIsKinematic(true);
        return c;
    }
    // Walks the root a frame at a time with no query in between.
    void walk(const Vec3& by, int frames_) {
        for (int i = 0; i < frames_; ++i) {
            root.transform().translate(by);
            frames(1);
        }
    }
};

}  // namespace

// The bound that decides whether a query may reach a bone has to hold for any
// pose: a swung arm, a grown parent, a teleported root.
TEST(Rig, QueriesFindBonesWhereverTheHierarchyPutThem) {
    Rig s;
    RaycastHit hit;
    struct Case {
        const char* what;
        std::function<void(Rig&)> change;
        float edge = 0.f;  // a ray this far above the hand's centre still meets it (a grown box)
    };
    const Case cases[] = {
        {"the root walked away",
         [](Rig& r) {
             r.walk({0, 0, 0.5f}, 10);
         }},
        {"the hips swung the arm round",
         [](Rig& r) {
             r.hips.transform().setLocalRotation(eulerDegrees({0, 180, 0}));
         }},
        {"the hips grew", [](Rig& r) { r.hips.transform().setLocalScale(Vec3(2.5f)); }, 0.3f},
        {"the root jumped far",
         [](Rig& r) {
             r.root.transform().setPosition({40, 0, -30});
         }},
    };
    for (const Case& c : cases) {
        c.change(s);
        s.frames(1);  // a step in between: nothing there pairs with the bones
        const Vec3 at = s.hand.transform().position();
        ASSERT_TRUE(Physics::raycast(at + Vec3(-5, 0, 0), {1, 0, 0}, 10, hit)) << c.what;
        EXPECT_EQ(hit.collider, &s.hand) << c.what;
        if (c.edge > 0.f) {
            EXPECT_TRUE(Physics::raycast(at + Vec3(-5, c.edge, 0), {1, 0, 0}, 10, hit) &&
                        hit.collider == &s.hand)
                << c.what << ": the box grew with its parent";
        }
        bool found = false;
        for (Collider* o : Physics::overlapSphere(at, 0.05f)) found |= o == &s.hand;
        EXPECT_TRUE(found) << c.what;
    }
    // Where the arm was before the last change, nothing is left.
    EXPECT_FALSE(Physics::raycast({-5, 1, 1.5f}, {1, 0, 0}, 10, hit));
}

// A ball falling where a rig walked without anyone looking lands on the bones
// where they are, and one falling where they were falls through.
TEST(Rig, FallingBodiesMeetTheBonesWhereTheyAreNotWhereTheyWere) {
    Rig s;
    Rigidbody& onHips = s.ball("OnHips", {5, 6, 0});
    Rigidbody& onOldPlace = s.ball("OnOldPlace", {0, 6, 0});
    s.frames(1);
    s.walk({0.25f, 0, 0}, 20);  // the hips end at x = 5 while the balls fall
    s.frames(80);
    EXPECT_GT(onHips.transform().position().y, 1.1f) << "rests on the hips' top at 1.15 + 0.25";
    EXPECT_LT(onOldPlace.transform().position().y, 0.3f) << "falls to the ground at 0.25";
}

// A bone Bullet was not shown for some steps still reports the speed the scene
// gave it, before and after a query brings it up to date.
TEST(Rig, BonesMovedWhileUnseenKeepTheirSpeed) {
    Rig s;
    Rigidbody& hips = *s.hips.gameObject().getComponent<Rigidbody>();
    s.walk({0.02f, 0, 0}, 10);  // 1 m/s along x
    EXPECT_NEAR(hips.velocity().x, 1.f, 1e-3f);
    EXPECT_NEAR(glm::length(hips.angularVelocity()), 0.f, 1e-3f);
    RaycastHit hit;
    ASSERT_TRUE(Physics::raycast(s.hips.transform().position() + Vec3(0, 0, -3), {0, 0, 1}, 5, hit));
    EXPECT_EQ(hit.collider, &s.hips);
    s.walk({0.02f, 0, 0}, 1);
    EXPECT_NEAR(hips.velocity().x, 1.f, 1e-3f);
    s.walk({0, 0, 0}, 2);
    EXPECT_NEAR(hips.velocity().x, 0.f, 1e-3f);
}

// A walking capsule is stopped by the bones of a rig that came into its way
// while nothing queried physics.
TEST(Rig, ACapsuleWalkingIntoAMovedRigIsStoppedByIt) {
    Rig s({0, 0, 10});
    GameObject& player = s.object("Player", {0, 1.08f, 0});
    auto& cc = player.addComponent<CharacterController>();
    cc.move({0, -0.1f, 0});
    s.walk({0, 0, -0.25f}, 20);  // the hips end at z = 5
    for (int i = 0; i < 100; ++i) {
        cc.move({0, -0.04f, 0.1f});
        s.frames(1);
    }
    EXPECT_LT(player.transform().position().z, 5.f - 0.15f - 0.5f + 0.05f) << "held before the hips";
    EXPECT_GT(player.transform().position().z, 3.5f);
}
