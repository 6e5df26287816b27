/*
 * Steps small scenes and compares how bodies move with figures worked out by hand: falling,
 * pushes, explosions, drag, kinematic motion and sleep. A test sets up its bodies, runs a number
 * of frames and then reads transforms and velocities. A frame is one step of 0.02 s, so 50 frames
 * make a second, and the expected values rest on that. Forces are added before a frame and read
 * after it.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "PhysicsScene.h"

namespace physics_test {
namespace {

TEST(Rigidbody, FallsUnderGravityAndLandsOnTheGround) {
    Scene s;
    auto& ball = s.ball("Ball", {0, 10, 0});
    s.frames(25);  // 0.5 s of free fall
    // The fall after t = 0.5 s is half of g times t squared, with 0.25 as the square, which gives
    // about 8.77. An integrator that updates speed before position drops about 0.049 further, so
    // the tolerance of 0.05 is tight, and a longer step would break it.
    const float expected = 10.f - 0.5f * 9.81f * 0.25f;
    EXPECT_NEAR(ball.transform().position().y, expected, 0.05f);
    EXPECT_NEAR(ball.velocity().y, -9.81f * 0.5f, 0.05f);

    Scene s2;
    s2.ground();
    auto& rest = s2.ball("Ball", {0, 1, 0}, 0.5f);
    s2.frames(150);
    // A ball of radius 0.5 at rest has its centre 0.5 above the ground.
    EXPECT_NEAR(rest.transform().position().y, 0.5f, 0.02f);
    EXPECT_NEAR(glm::length(rest.velocity()), 0.f, 0.05f);
}

TEST(Rigidbody, GravitySwitchesAndSettings) {
    Scene s;
    auto& floating = s.ball("Floating", {0, 5, 0});
    floating.setUseGravity(false);
    auto& moon = s.ball("Moon", {3, 5, 0});
    Physics::setGravity({0, -1.62f, 0});
    EXPECT_EQ(Physics::gravity(), Vec3(0, -1.62f, 0));
    s.frames(50);
    EXPECT_FLOAT_EQ(floating.transform().position().y, 5.f);
    // After 50 frames, one second, the speed equals the gravity set above.
    EXPECT_NEAR(moon.velocity().y, -1.62f, 0.01f);
    floating.setUseGravity(true);
    s.frames(50);
    // The second of fall starts from zero, so no speed may have built up while gravity was off for
    // this body.
    EXPECT_NEAR(floating.velocity().y, -1.62f, 0.01f);
}

TEST(Rigidbody, ForceModesChangeVelocityAsTheyShould) {
    // Worked out with a step of 0.02 s: Force gives 100 / 2 * 0.02 = 1, Acceleration leaves out
    // the mass and gives 2, Impulse gives 10 / 2 = 5, and VelocityChange gives 10 whatever the
    // mass.
    struct Case {
        ForceMode mode;
        Vec3 push;
        float mass;
        float expectedVx;  // after one step
    };
    // Force and Acceleration act over the 0.02 s step; Impulse and VelocityChange at once.
    const std::vector<Case> cases = {
        {ForceMode::Force, {100, 0, 0}, 2.f, 100.f / 2.f * kStep},
        {ForceMode::Acceleration, {100, 0, 0}, 2.f, 100.f * kStep},
        {ForceMode::Impulse, {10, 0, 0}, 2.f, 5.f},
        {ForceMode::VelocityChange, {10, 0, 0}, 2.f, 10.f},
    };
    for (const auto& c : cases) {
        Scene s;
        auto& rb = s.ball("Ball", {0, 0, 0}, 0.25f, c.mass);
        rb.setUseGravity(false);
        rb.addForce(c.push, c.mode);
        s.frames(1);
        EXPECT_NEAR(rb.velocity().x, c.expectedVx, 1e-3f) << int(c.mode);
        // No new force is added before this frame, so a push kept from the last step would show as
        // extra speed.
        s.frames(1);
        EXPECT_NEAR(rb.velocity().x, c.expectedVx, 1e-3f)
            << "a push lasts one step only, mode " << int(c.mode);
    }
}

TEST(Rigidbody, ExplosionPushesAwayWithFalloffAndUpwardBias) {
    Scene s;
    s.ground();
    auto& nearBody = s.ball("Near", {2, 0.25f, 0});
    auto& farBody = s.ball("Far", {-4, 0.25f, 0});
    auto& outside = s.ball("Outside", {0, 0.25f, 9});
    s.frames(20);  // settle
    const Vec3 centre(0, 0.25f, 0);
    // The three bodies are 2, 4 and 9 m from the centre and the radius is 8, so the last one must
    // stay untouched.
    for (Rigidbody* rb : {&nearBody, &farBody, &outside})
        rb->addExplosionForce(40.f, centre, 8.f, 3.f, ForceMode::Impulse);
    s.frames(1);
    const Vec3 vn = nearBody.velocity(), vf = farBody.velocity();
    EXPECT_GT(vn.x, 1.f) << "pushed away from the centre (+x)";
    EXPECT_LT(vf.x, -1.f) << "pushed away from the centre (-x)";
    EXPECT_GT(vn.y, 1.f) << "level with the blast, yet lifted by the upward modifier";
    EXPECT_GT(vf.y, 0.5f);
    EXPECT_GT(glm::length(vn), glm::length(vf)) << "the nearer body gets more";
    EXPECT_NEAR(glm::length(outside.velocity()), 0.f, 1e-3f) << "beyond the radius nothing happens";
    // Direction from a point 3 m below the centre: (2, 3) for the near body, falloff 1 - 2/8.
    const Vec3 dir = glm::normalize(Vec3(2, 3, 0));
    // The direction is taken from the lowered point but the falloff from the true distance of 2.
    // The x part of the direction is 2 / sqrt(13) = 0.555, and 0.555 * 40 * 0.75 is about 16.6.
    EXPECT_NEAR(vn.x, dir.x * 40.f * 0.75f, 0.3f);

    Scene flat;
    auto& lone = flat.ball("Lone", {0, 0, 3});
    lone.setUseGravity(false);
    lone.addExplosionForce(10.f, {0, 0, 0}, 5.f, 0.f, ForceMode::VelocityChange);
    flat.frames(1);
    // At 3 of 5 m the falloff leaves 0.4 of the push, so 4 m/s.
    EXPECT_NEAR(lone.velocity().z, 10.f * (1.f - 3.f / 5.f), 1e-3f);
    EXPECT_NEAR(lone.velocity().y, 0.f, 1e-4f) << "no modifier, no lift";
}

TEST(Rigidbody, KinematicFollowsItsTransformAndDynamicTeleports) {
    Scene s;
    auto& platform = s.box("Platform", {0, 0, 0}, {2, 0.2f, 2});
    auto& prb = platform.gameObject().addComponent<Rigidbody>();
    prb.setIsKinematic(true);
    s.frames(10);
    EXPECT_EQ(platform.transform().position(), Vec3(0)) << "kinematic bodies do not fall";
    auto& crate = s.ball("Crate", {0, 0.5f, 0}, 0.25f);
    s.frames(30);
    // The platform's top is at 0.1 and the ball's radius is 0.25, which puts its centre at 0.35.
    EXPECT_NEAR(crate.transform().position().y, 0.35f, 0.03f) << "rests on the kinematic platform";
    // Carry the crate up with the platform.
    for (int i = 0; i < 25; ++i) {
        // 25 moves of 0.02 raise the platform by 0.5, and the crate must go from 0.35 to 0.85 with
        // it.
        platform.transform().translate({0, 0.02f, 0});
        s.frames(1);
    }
    EXPECT_NEAR(platform.transform().position().y, 0.5f, 1e-4f);
    EXPECT_NEAR(crate.transform().position().y, 0.85f, 0.05f);

    crate.transform().setPosition({5, 5, 5});
    s.frames(1);
    // Only x is compared, because gravity already acts on y during this frame.
    EXPECT_NEAR(crate.transform().position().x, 5.f, 1e-4f)
        << "setting a dynamic body's transform teleports it";
    s.frames(30);
    // 0.6 s of fall is nearly 1.8 m, so the crate is well below 4 by now.
    EXPECT_LT(crate.transform().position().y, 4.f) << "and it keeps simulating from there";
}

TEST(Rigidbody, FrozenRotationIgnoresTorque) {
    Scene s;
    auto& free = s.ball("Free", {0, 0, 0});
    auto& frozen = s.ball("Frozen", {3, 0, 0});
    for (auto* rb : {&free, &frozen}) rb->setUseGravity(false);
    frozen.setConstraints(FreezeRotation);
    free.addTorque({0, 5, 0}, ForceMode::Impulse);
    frozen.addTorque({0, 5, 0}, ForceMode::Impulse);
    s.frames(10);
    // The free ball gets the same torque and shows that it is strong enough to turn a body.
    // Without it the frozen one could pass for the wrong reason.
    EXPECT_GT(std::abs(free.angularVelocity().y), 1.f);
    EXPECT_EQ(frozen.angularVelocity(), Vec3(0));
    // A quaternion and its negative are the same rotation, so the absolute value of the dot
    // product is compared with 1.
    EXPECT_NEAR(std::abs(glm::dot(frozen.transform().rotation(), Quat(1, 0, 0, 0))), 1.f, 1e-6f);
}

TEST(Rigidbody, SleepsAtRestAndWakesWhenAsked) {
    Scene s;
    s.ground();
    auto& crate = s.box("Crate", {0, 0.5f, 0}, {1, 1, 1}).gameObject().addComponent<Rigidbody>();
    EXPECT_FALSE(crate.isSleeping());
    s.frames(200);
    EXPECT_TRUE(crate.isSleeping());
    crate.wakeUp();
    // Waking must show at once, without a frame in between.
    EXPECT_FALSE(crate.isSleeping());
    crate.addForce({0, 500, 0}, ForceMode::Impulse);
    s.frames(5);
    EXPECT_GT(crate.transform().position().y, 1.f);
}

// Kinematic bodies (a zombie's bones) never look for pairs themselves: the bodies
// that can meet them look them up. A resting body still gets pushed awake, and
// walls and other kinematic bodies neither stop one nor hear from it.
TEST(Rigidbody, AKinematicBodyPushesASleepingBodyAndPassesWallsUnreported) {
    Scene s;
    s.ground();
    auto& crate = s.box("Crate", {0, 0.5f, 0}, {1, 1, 1}).gameObject().addComponent<Rigidbody>();
    s.frames(200);
    ASSERT_TRUE(crate.isSleeping());
    auto& wall = s.box("Wall", {-3, 1, 0}, {0.2f, 2, 4});
    auto& wallLog = wall.gameObject().addComponent<Recorder>();
    auto& bone = s.box("Bone", {-4, 0.5f, 0}, {0.4f, 0.4f, 0.4f});
    bone.gameObject().addComponent<Rigidbody>().setIsKinematic(true);
    auto& boneLog = bone.gameObject().addComponent<Recorder>();
    auto& other = s.box("OtherBone", {-3, 0.5f, 0}, {0.4f, 0.4f, 0.4f});  // in the wall, in the way
    other.gameObject().addComponent<Rigidbody>().setIsKinematic(true);
    // 40 moves of 0.1 take the bone from x = -4 to 0, through the wall and the other bone at -3
    // and on into the crate, whose near face starts at -0.5.
    for (int i = 0; i < 40; ++i) {
        bone.transform().translate({0.1f, 0, 0});
        s.frames(1);
        // Checked at every step, since a bone held back for a moment could catch up by the end.
        ASSERT_NEAR(bone.transform().position().x, -4.f + 0.1f * float(i + 1), 1e-4f) << "step " << i;
    }
    // The bone's front ends at 0.2, so a crate that was pushed cannot have its centre there or
    // further back.
    EXPECT_GT(crate.transform().position().x, 0.2f) << "pushed along";
    EXPECT_TRUE(wallLog.collisions.empty());
    // One entry only, and it is the crate: neither the wall nor the other bone was reported.
    ASSERT_EQ(boneLog.collisions.size(), 1u);
    EXPECT_EQ(boneLog.collisions[0].gameObject, &crate.gameObject());
    EXPECT_EQ(other.transform().position(), Vec3(-3, 0.5f, 0));
}

TEST(Rigidbody, DragSlowsItDown) {
    Scene s;
    auto& slow = s.ball("Slow", {0, 0, 0});
    auto& fast = s.ball("Fast", {0, 0, 3});
    for (auto* rb : {&slow, &fast}) {
        rb->setUseGravity(false);
        rb->setVelocity({10, 0, 0});
    }
    // Over a step of 0.02 s, a drag of 2 leaves 1 - 0.04 of the speed, so 10 m/s drops to about
    // 1.3 in a second. Gravity is off, so nothing else changes it.
    slow.setDrag(2.f);
    s.frames(50);
    EXPECT_NEAR(fast.velocity().x, 10.f, 1e-3f);
    // Each step keeps 1 - drag * dt of the speed: 0.96^50.
    EXPECT_NEAR(slow.velocity().x, 10.f * std::pow(0.96f, 50.f), 0.05f);
}

}  // namespace
}  // namespace physics_test
