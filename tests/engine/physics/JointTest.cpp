/*
 * Builds small scenes on the real physics backend, steps them at 0.02 s a frame and checks where
 * jointed bodies end up. Each test places colliders, adds a body and then a joint to the same
 * object, sets anchors and limits, and only then runs frames. Expected values come from statics
 * (spring stretch), from the limits given to the joint, or from the distance between a joint's two
 * anchor points. Tolerances leave room for a solver that meets its constraints approximately.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "PhysicsScene.h"

namespace physics_test {
namespace {

// A small rig of primitive bones under a root, kinematic while "alive".
struct Ragdoll {
    // Filled in construction order, which the tests index by number: 0 hips, 1 spine, 2 head, 3
    // and 4 the legs. Adding a bone earlier in the constructor shifts these.
    std::vector<Rigidbody*> bones;
    std::vector<CharacterJoint*> joints;
    GameObject* root;

    // The anchor is in the new bone's own space, while pos is a world position even under a
    // parent. The spine at y = 1.45 with anchor -0.25 is therefore joined at y = 1.2, its lower
    // end. A bone without connectTo gets no joint, so five bones give four joints.
    Rigidbody& bone(Scene& s, const char* name, const Vec3& pos, const Vec3& size, Transform* parent,
                    Rigidbody* connectTo, const Vec3& anchor) {
        auto& b = s.box(name, pos, size, parent);
        auto& rb = b.gameObject().addComponent<Rigidbody>();
        rb.setIsKinematic(true);
        rb.setMass(5.f);
        bones.push_back(&rb);
        if (connectTo) {
            auto& j = b.gameObject().addComponent<CharacterJoint>();
            j.setConnectedBody(connectTo);
            j.setAnchor(anchor);
            j.setAxis({0, 1, 0});
            j.setSwingAxis({1, 0, 0});
            j.setTwistLimits(-20, 20);
            j.setSwingLimits(30, 30);
            joints.push_back(&j);
        }
        return rb;
    }

    explicit Ragdoll(Scene& s, const Vec3& at = {0, 0, 0}) {
        root = &s.object("Zombie", at);
        Transform* r = &root->transform();
        auto& hips = bone(s, "swat:Hips", at + Vec3(0, 1.0f, 0), {0.4f, 0.3f, 0.25f}, r, nullptr, {});
        auto& spine = bone(s, "swat:Spine1", at + Vec3(0, 1.45f, 0), {0.4f, 0.5f, 0.25f}, &hips.transform(),
                           &hips, {0, -0.25f, 0});
        bone(s, "swat:Head", at + Vec3(0, 1.9f, 0), {0.25f, 0.3f, 0.25f}, &spine.transform(), &spine,
             {0, -0.15f, 0});
        bone(s, "swat:LeftUpLeg", at + Vec3(-0.12f, 0.55f, 0), {0.15f, 0.55f, 0.15f}, &hips.transform(),
             &hips, {0, 0.275f, 0});
        bone(s, "swat:RightUpLeg", at + Vec3(0.12f, 0.55f, 0), {0.15f, 0.55f, 0.15f}, &hips.transform(),
             &hips, {0, 0.275f, 0});
    }
    void setKinematic(bool k) {
        for (auto* b : bones) b->setIsKinematic(k);
    }
    // Both anchors are the same point in a perfectly held joint, so their distance in metres
    // measures how far the solver let the bones drift apart. Taking the largest keeps one bad
    // joint from hiding behind good ones.
    float worstJointGap() const {
        float worst = 0;
        for (auto* j : joints)
            worst = std::max(worst, glm::length(j->worldAnchor() - j->worldConnectedAnchor()));
        return worst;
    }
};

TEST(Ragdoll, StandsWhileKinematicAndFallsWhenBonesTurnDynamic) {
    Scene s;
    s.ground();
    Ragdoll doll(s);
    s.frames(50);
    EXPECT_FLOAT_EQ(doll.bones[2]->transform().position().y, 1.9f)
        << "kinematic bones stay where the rig puts them";
    EXPECT_LT(doll.worstJointGap(), 1e-4f);
    // Bones follow the root while kinematic.
    doll.root->transform().setPosition({1, 0, 0});
    s.frames(1);
    RaycastHit hit;
    // Only the root was moved. The head is 0.25 wide, so a ray at x = 1 would miss it had it
    // stayed at x = 0; the hit shows the colliders followed too.
    ASSERT_TRUE(Physics::raycast({1, 1.9f, -5}, {0, 0, 1}, 10, hit));
    EXPECT_EQ(hit.gameObject->name(), "swat:Head");

    doll.setKinematic(false);
    // Index 1 is the spine.
    doll.bones[1]->addForce({0, 0, 20}, ForceMode::Impulse);  // a shove so it does not balance
    float worstGap = 0;
    for (int i = 0; i < 150; ++i) {
        s.frames(1);
        // Sampled after each of the 150 steps (3 s), because a joint that stretches during the
        // fall may have closed again by the time the doll lies still.
        worstGap = std::max(worstGap, doll.worstJointGap());
    }
    const float headY = doll.bones[2]->transform().position().y;
    EXPECT_LT(headY, 0.8f) << "the head came down";
    for (auto* b : doll.bones) {
        EXPECT_GT(b->transform().position().y, 0.f) << b->gameObject().name() << " stays above the ground";
        EXPECT_LT(glm::length(b->velocity()), 0.5f) << b->gameObject().name() << " has come to rest";
    }
    EXPECT_LT(worstGap, 0.05f) << "the joints held the bones together while falling";
}

TEST(SpringJoint, HoldsABodyAtItsStretchUnderGravity) {
    Scene s;
    auto& ball = s.ball("Lantern", {0, 5, 0}, 0.2f, 1.f);
    // No connected body is set, so the other end is a fixed point in the world.
    auto& spring = ball.gameObject().addComponent<SpringJoint>();
    spring.setSpring(200.f);
    spring.setDamper(5.f);
    s.frames(200);
    // Hangs m g / k below the point it started from, still.
    EXPECT_NEAR(ball.transform().position().y, 5.f - 9.81f / 200.f, 0.005f);
    EXPECT_NEAR(glm::length(ball.velocity()), 0.f, 0.02f);
    EXPECT_EQ(spring.connectedAnchor(), Vec3(0, 5, 0)) << "the free end was taken from the starting pose";

    // A rope of at most 1 m to a fixed post, slack until stretched.
    auto& post = s.box("Post", {3, 5, 0}, {0.2f, 0.2f, 0.2f}).gameObject().addComponent<Rigidbody>();
    post.setIsKinematic(true);
    auto& bob = s.ball("Bob", {3, 4.5f, 0}, 0.1f, 2.f);
    auto& rope = bob.gameObject().addComponent<SpringJoint>();
    rope.setConnectedBody(&post);
    // Puts the rope's far end at the post's centre, so the lengths below are measured from y = 5.
    rope.setConnectedAnchor({0, 0, 0});
    rope.setSpring(400.f);
    rope.setDamper(10.f);
    // The bob starts 0.5 m below the post, inside this length, so it first drops freely and the
    // spring pulls only past 1 m.
    rope.setMaxDistance(1.f);
    s.frames(300);
    // Rope length plus stretch: 2 * 9.81 / 400 = 0.049 m beyond 1 m, so about y = 3.951.
    EXPECT_NEAR(bob.transform().position().y, 5.f - 1.f - 2.f * 9.81f / 400.f, 0.01f);
    EXPECT_NEAR(bob.transform().position().x, 3.f, 0.01f);
}

TEST(SpringJoint, CarriesAGrabbedBodyFromAKinematicDragger) {
    // A kinematic "dragger" with a spring, connected to a crate at the point a ray
    // hit, then carried along; the spring's anchor on the crate is where it was grabbed.
    Scene s;
    s.ground();
    auto& crate = s.box("Crate", {0, 0.5f, 3}, {1, 1, 1}).gameObject().addComponent<Rigidbody>();
    auto& dragger = s.object("Rigidbody Dragger");
    dragger.addComponent<Rigidbody>().setIsKinematic(true);
    auto& spring = dragger.addComponent<SpringJoint>();
    s.frames(30);
    RaycastHit hit;
    // The ray runs at y = 0.8, above the crate's centre at 0.5, and meets its front face at z =
    // 2.5.
    ASSERT_TRUE(Physics::raycast({0, 0.8f, 0}, {0, 0, 1}, 10, hit));
    ASSERT_EQ(hit.rigidbody, &crate);
    // The dragger has to be at the hit point before the crate is connected: no connected anchor is
    // given, and the check below expects it to be derived from this pose.
    dragger.transform().setPosition(hit.point);
    spring.setSpring(50.f);
    spring.setDamper(5.f);
    spring.setMaxDistance(0.2f);
    spring.setConnectedBody(&crate);
    crate.setDrag(10.f);
    crate.setAngularDrag(5.f);
    EXPECT_FLOAT_EQ(crate.drag(), 10.f);
    s.frames(1);
    EXPECT_NEAR(glm::length(crate.transform().transformPoint(spring.connectedAnchor()) - hit.point), 0.f,
                0.02f)
        << "connected where the ray hit";
    // Lift it and carry it 3 m to the side.
    for (int i = 0; i < 100; ++i) {
        // Raised 1.5 m from the first pass on, then moved 0.03 m a frame sideways, ending at 2.97
        // m.
        dragger.transform().setPosition(hit.point + Vec3(0.03f * float(std::min(i, 99)), 1.5f, 0));
        s.frames(1);
    }
    s.frames(100);
    const Vec3 grip = crate.transform().transformPoint(spring.connectedAnchor());
    // The slack of 0.2 m, plus 0.196 m, which is what 1 kg stretches a spring of 50, plus 0.05 m
    // of margin: about 0.446 m.
    EXPECT_LT(glm::length(grip - dragger.transform().position()), 0.2f + 10.f * 9.81f / 50.f * 0.1f + 0.05f);
    EXPECT_GT(crate.transform().position().x, 2.5f);
    EXPECT_GT(crate.transform().position().y, 0.9f) << "held off the ground";
    // Let go: it falls back to the ground.
    spring.setConnectedBody(nullptr);
    crate.setDrag(0.f);
    crate.setAngularDrag(0.05f);
    s.frames(150);
    EXPECT_NEAR(crate.transform().position().y, 0.5f, 0.05f);
}

TEST(CharacterJoint, KeepsTwistInsideAnOffCentreRange) {
    // A bar joined to the world that may twist only between 10 and 70 degrees
    // about its axis: its resting pose (0) is outside, so the joint turns it in.
    Scene s;
    // Without gravity, only the joint and the later torque can turn the bar.
    Physics::setGravity({0, 0, 0});
    auto& bar = s.box("Bar", {0, 0, 0}, {1, 0.2f, 0.2f});
    auto& rb = bar.gameObject().addComponent<Rigidbody>();
    auto& j = bar.gameObject().addComponent<CharacterJoint>();
    j.setAxis({1, 0, 0});
    j.setTwistLimits(10, 70);
    j.setSwingLimits(5, 5);
    s.frames(100);
    Quat q = bar.transform().rotation();
    // For a turn by t about x, q.x is sin(t/2) and q.w is cos(t/2), so this gives t back: 0.342
    // and 0.940 give 40 degrees. It must use the same axis as setAxis.
    const float twist = glm::degrees(2.f * std::atan2(q.x, q.w));
    EXPECT_GE(twist, 9.f);
    EXPECT_LE(twist, 71.f);
    // Negative about x, so it drives the bar towards the 10 degree limit.
    rb.addTorque({-0.05f, 0, 0}, ForceMode::Impulse);
    s.frames(100);
    q = bar.transform().rotation();
    const float after = glm::degrees(2.f * std::atan2(q.x, q.w));
    EXPECT_GE(after, 8.f) << "pushed the other way it stops at the low limit";
    EXPECT_LE(after, 71.f);
}

TEST(HingeJoint, SwingsAboutItsAxisWithinItsLimits) {
    Scene s;
    Physics::setGravity({0, 0, 0});
    auto& door = s.box("Door", {0.5f, 1, 0}, {1, 2, 0.1f});
    auto& rb = door.gameObject().addComponent<Rigidbody>();
    auto& hinge = door.gameObject().addComponent<HingeJoint>();
    hinge.setAnchor({-0.5f, 0, 0});  // the door's left edge
    hinge.setAxis({0, 1, 0});
    hinge.setLimits(true, -90, 0);
    // A push along +z at x = 1, one metre from the hinge, turns the door negatively about y, the
    // direction in which the limits leave 90 degrees free. The opposite push would meet the limit
    // at 0 at once.
    rb.addForceAtPosition({0, 0, 20}, {1, 1, 0}, ForceMode::Impulse);  // push the free edge away
    s.frames(150);
    EXPECT_LT(glm::length(hinge.worldAnchor() - Vec3(0, 1, 0)), 0.01f) << "the hinge edge stays put";
    const float yaw = door.transform().eulerAngles().y;
    EXPECT_NEAR(std::abs(yaw), 90.f, 3.f) << "swung open to the limit";
    EXPECT_NEAR(door.transform().position().y, 1.f, 0.01f);
}

}  // namespace
}  // namespace physics_test
