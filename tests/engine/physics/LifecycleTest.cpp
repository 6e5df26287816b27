#include <gtest/gtest.h>

#include "PhysicsScene.h"

namespace physics_test {
namespace {

TEST(PhysicsLifecycle, BodiesAndJointsOutliveTheirPartsGoingAway) {
    Scene s;
    s.ground();
    // A chain of three links hanging from the world.
    std::vector<Rigidbody*> links;
    for (int i = 0; i < 3; ++i) {
        auto& b = s.box("Link" + std::to_string(i), {0, 4.f - 0.5f * float(i), 0}, {0.1f, 0.5f, 0.1f});
        auto& rb = b.gameObject().addComponent<Rigidbody>();
        auto& j = b.gameObject().addComponent<CharacterJoint>();
        j.setAnchor({0, 0.25f, 0});
        if (!links.empty()) j.setConnectedBody(links.back());
        links.push_back(&rb);
    }
    s.frames(20);
    EXPECT_NEAR(links[2]->transform().position().y, 3.f, 0.05f) << "the chain hangs";
    // The middle link goes: the last one falls, the first still hangs.
    s.world.destroy(links[1]->gameObject());
    s.frames(100);
    EXPECT_NEAR(links[0]->transform().position().y, 4.f, 0.05f);
    EXPECT_LT(links[2]->transform().position().y, 0.3f);

    // A body removed from under its child colliders leaves them static where they are.
    auto& cart = s.object("Cart", {5, 0.5f, 0});
    auto& cartBody = cart.addComponent<Rigidbody>();
    s.box("Bed", {5, 0.5f, 0}, {1, 0.2f, 1}, &cart.transform());
    s.frames(30);
    EXPECT_LT(cart.transform().position().y, 0.5f) << "fell with its body";
    s.world.destroy(cartBody);
    s.frames(1);  // gone at the end of this frame
    const float y = cart.transform().position().y;
    s.frames(30);
    EXPECT_FLOAT_EQ(cart.transform().position().y, y);
    RaycastHit hit;
    ASSERT_TRUE(Physics::raycast({5, 3, 0}, {0, -1, 0}, 5, hit));
    EXPECT_EQ(hit.gameObject->name(), "Bed");
    EXPECT_EQ(hit.rigidbody, nullptr);
}

TEST(PhysicsLifecycle, TheServiceMayGoBeforeItsComponents) {
    Scene s;
    auto& ball = s.ball("Ball", {0, 5, 0});
    auto& spring = ball.gameObject().addComponent<SpringJoint>();
    (void)spring;
    s.frames(3);
    s.world.setService(ServiceId::Physics, nullptr);
    EXPECT_FALSE(ball.physicsLink().registered());
    s.frames(3);  // nothing simulates, nothing breaks
    const Vec3 p = ball.transform().position();
    s.frames(3);
    EXPECT_EQ(ball.transform().position(), p);
    // A new service picks up what is already enabled.
    s.world.setService(ServiceId::Physics, makeBulletPhysics());
    EXPECT_TRUE(ball.physicsLink().registered());
    s.frames(10);
    EXPECT_NE(ball.transform().position(), p);
}

// Deactivates its own object, or another one, from inside a callback.
struct Saboteur : Component {
    GameObject* victim = nullptr;
    int enters = 0;
    void onTriggerEnter(Collider&) override {
        ++enters;
        if (victim) victim->setActive(false);
    }
};

TEST(PhysicsLifecycle, CallbacksMayDisableWhatTheyTouch) {
    Scene s;
    auto& zone = s.box("Zone", {0, 0, 0}, {4, 4, 4});
    zone.setTrigger(true);
    auto& zoneLog = zone.gameObject().addComponent<Recorder>();
    // Two crates arrive in the same step; the first one's callback switches the second off.
    auto& a = s.box("A", {-3, 0, 0}, {0.5f, 0.5f, 0.5f});
    a.gameObject().addComponent<Rigidbody>().setIsKinematic(true);
    auto& b = s.box("B", {3, 0, 0}, {0.5f, 0.5f, 0.5f});
    b.gameObject().addComponent<Rigidbody>().setIsKinematic(true);
    auto& sab = a.gameObject().addComponent<Saboteur>();
    sab.victim = &b.gameObject();
    s.frames(1);
    a.transform().setPosition({-1, 0, 0});
    b.transform().setPosition({1, 0, 0});
    s.frames(1);
    EXPECT_EQ(sab.enters, 1);
    EXPECT_EQ(zoneLog.count("enter:A"), 1);
    // B either never got in, or got in and out: never an exit without an enter.
    EXPECT_EQ(zoneLog.count("enter:B"), zoneLog.count("exit:B"));
    EXPECT_FALSE(b.gameObject().activeSelf());
    s.frames(5);
    EXPECT_EQ(zoneLog.count("stay:A"), 5);
}

}  // namespace
}  // namespace physics_test
