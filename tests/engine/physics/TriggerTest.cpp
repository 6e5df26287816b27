/*
 * Steps small physics scenes frame by frame and checks which trigger and collision callbacks reach
 * the objects involved. A Recorder on an object logs trigger events as strings such as
 * "enter:Crate", named after the other party, and collisions as records with point, normal and
 * velocity. Recorders are added before the motion starts, except in the test about late listeners.
 */
#include <gtest/gtest.h>

#include "PhysicsScene.h"

namespace physics_test {
namespace {

// A static trigger zone 2 m wide around x = 0 and a kinematic crate that walks
// through it along x at 0.1 m per step.
struct ZoneScene : Scene {
    // Members initialise in declaration order and each log is made from the collider above it, so
    // a collider must stay ahead of its log.
    BoxCollider& zone;
    Recorder& zoneLog;
    BoxCollider& crate;
    Recorder& crateLog;
    ZoneScene()
        : zone(box("Zone", {0, 0, 0}, {2, 2, 2})),
          zoneLog(zone.gameObject().addComponent<Recorder>()),
          crate(box("Crate", {-3, 0, 0}, {0.5f, 0.5f, 0.5f})),
          crateLog(crate.gameObject().addComponent<Recorder>()) {
        zone.setTrigger(true);
        crate.gameObject().addComponent<Rigidbody>().setIsKinematic(true);
    }
    // Moves the crate one step along x, then runs that physics step.
    void advance(int steps) {
        // One translate per physics step lets the overlap be noticed; a single jump from x = -3 to
        // 3 would skip the zone.
        for (int i = 0; i < steps; ++i) {
            crate.transform().translate({0.1f, 0, 0});
            frames(1);
        }
    }
};

TEST(Triggers, EnterStayExitArriveOnBothSidesOnce) {
    ZoneScene s;
    // Overlap starts when x > -1.25 and ends when x >= 1.25: 25 steps inside.
    s.advance(60);
    EXPECT_EQ(s.zoneLog.count("enter:Crate"), 1);
    EXPECT_EQ(s.zoneLog.count("exit:Crate"), 1);
    EXPECT_EQ(s.crateLog.count("enter:Zone"), 1);
    EXPECT_EQ(s.crateLog.count("exit:Zone"), 1);
    // After n steps the crate is at x = -3 + 0.1 n, so it overlaps from n = 18 (-1.2) to n = 42
    // (1.2). The range leaves slack for rounding at the edges and for whether the entering step
    // also counts as a stay.
    const int stays = s.zoneLog.count("stay:Crate");
    EXPECT_GE(stays, 22);
    EXPECT_LE(stays, 25);
    EXPECT_EQ(s.crateLog.count("stay:Zone"), stays);
    ASSERT_FALSE(s.zoneLog.events.empty());
    EXPECT_EQ(s.zoneLog.events.front(), "enter:Crate");
    EXPECT_EQ(s.zoneLog.events.back(), "exit:Crate");
}

TEST(Triggers, ExitWhenTheObjectInsideIsDisabledOrDestroyed) {
    ZoneScene s;
    s.advance(30);  // inside
    ASSERT_EQ(s.zoneLog.count("enter:Crate"), 1);
    s.crate.gameObject().setActive(false);
    EXPECT_EQ(s.zoneLog.count("exit:Crate"), 1) << "at once, while the crate still exists";
    s.frames(5);
    EXPECT_EQ(s.zoneLog.count("exit:Crate"), 1);
    s.crate.gameObject().setActive(true);
    s.frames(1);
    EXPECT_EQ(s.zoneLog.count("enter:Crate"), 2) << "back inside after re-enabling";
    s.crate.setEnabled(false);
    EXPECT_EQ(s.zoneLog.count("exit:Crate"), 2) << "disabling the collider alone counts too";
    s.crate.setEnabled(true);
    s.frames(1);
    ASSERT_EQ(s.zoneLog.count("enter:Crate"), 3);
    // The third exit, after the inactive object and the disabled collider. It is checked only
    // after some frames, and through the zone's log alone.
    s.world.destroy(s.crate.gameObject());
    s.frames(3);
    EXPECT_EQ(s.zoneLog.count("exit:Crate"), 3);
    EXPECT_EQ(s.zoneLog.events.back(), "exit:Crate");
}

TEST(Triggers, ExitWhenTheTriggerItselfGoes) {
    ZoneScene s;
    s.advance(30);
    ASSERT_EQ(s.crateLog.count("enter:Zone"), 1);
    s.world.destroy(s.zone.gameObject());
    s.frames(3);
    EXPECT_EQ(s.crateLog.count("exit:Zone"), 1);
    EXPECT_EQ(s.crateLog.events.back(), "exit:Zone");
}

TEST(Triggers, ColliderThatNeverMovesDoesNotTrigger) {
    Scene s;
    auto& zone = s.box("Zone", {0, 0, 0}, {4, 4, 4});
    zone.setTrigger(true);
    auto& log = zone.gameObject().addComponent<Recorder>();
    // Neither box has a Rigidbody or a CharacterController, so even a full overlap must stay
    // silent.
    s.box("Rock", {0, 0, 0}, {1, 1, 1});  // static, inside
    s.frames(5);
    EXPECT_TRUE(log.events.empty());
}

TEST(Triggers, FallingBodyAndWalkingCharacterTrigger) {
    Scene s;
    s.ground();
    auto& zone = s.box("Ladder", {0, 2, 0}, {1, 4, 4});
    zone.setTrigger(true);
    zone.gameObject().setTag("Ladder");
    auto& log = zone.gameObject().addComponent<Recorder>();
    // The ball drops in from above the zone's top at y = 4. Its z of 1.5 keeps it 2 m from the
    // player's path, so the two cross the zone without touching.
    s.ball("Ball", {0, 6, 1.5f});
    auto& player = s.object("Player", {-3, 1.1f, -0.5f});
    auto& cc = player.addComponent<CharacterController>();
    auto& playerLog = player.addComponent<Recorder>();
    for (int i = 0; i < 60; ++i) {
        // Sixty moves take the player from x = -3 to 3. Its centre alone needs about ten steps for
        // the 1 m wide zone, so more than five stays is a loose bound.
        cc.move({0.1f, -0.05f, 0});
        s.frames(1);
    }
    EXPECT_EQ(log.count("enter:Ball"), 1);
    EXPECT_EQ(log.count("enter:Player"), 1);
    EXPECT_EQ(log.count("exit:Player"), 1);
    EXPECT_EQ(playerLog.count("enter:Ladder"), 1);
    EXPECT_EQ(playerLog.count("exit:Ladder"), 1);
    EXPECT_GT(playerLog.count("stay:Ladder"), 5);
}

TEST(Triggers, ASensorCarriedByAFallingBodyFollowsItAndTriggers) {
    Scene s;
    s.ground();
    auto& crate = s.box("Crate", {0, 5, 0}, {1, 1, 1});
    crate.gameObject().addComponent<Rigidbody>();
    auto& sensor = s.sphere("Sensor", {0, 4.2f, 0}, 0.3f);  // hangs under the crate
    sensor.setTrigger(true);
    // With no Rigidbody of its own, the sensor belongs to the crate's through this parent. It was
    // placed in world coordinates first, and the height checked below relies on parenting keeping
    // that place.
    sensor.transform().setParent(&crate.transform());
    auto& log = sensor.gameObject().addComponent<Recorder>();
    s.box("Rock", {3, 0.5f, 0}, {1, 1, 1});  // off to the side: never touched
    s.frames(100);
    EXPECT_EQ(sensor.attachedRigidbody(), crate.gameObject().getComponent<Rigidbody>());
    EXPECT_EQ(log.count("enter:Ground"), 1);
    EXPECT_EQ(log.count("enter:Crate"), 0) << "a body does not trigger its own sensor";
    EXPECT_EQ(log.count("enter:Rock"), 0);
    // The crate rests on the ground; the sensor, 0.8 m under its centre, came down with it.
    const Vec3 at = sensor.transform().position();
    // The crate's centre rests at half its height, 0.5, so the sensor ends at -0.3, inside the
    // ground: a trigger does not hold the body up.
    EXPECT_NEAR(at.y, 0.5f - 0.8f, 0.03f);
    bool found = false;
    // A correct transform would not prove that the collision shape moved too, so a query looks for
    // it there; Collide makes the query include triggers.
    for (Collider* c : Physics::overlapSphere(at, 0.05f, kAllLayers, QueryTriggers::Collide))
        found |= c == &sensor;
    EXPECT_TRUE(found);
}

// Pairs are kept only while someone on either side hears trigger callbacks; a
// listener that joins while the two already overlap must still hear them.
TEST(Triggers, AListenerAddedWhileInsideHearsTheOverlapNobodyHeardBefore) {
    for (const bool onZone : {true, false}) {
        SCOPED_TRACE(onZone ? "listener on the zone" : "listener on the crate");
        Scene s;
        auto& zone = s.box("Zone", {0, 0, 0}, {2, 2, 2});
        zone.setTrigger(true);
        auto& crate = s.box("Crate", {-3, 0, 0}, {0.5f, 0.5f, 0.5f});
        crate.gameObject().addComponent<Rigidbody>().setIsKinematic(true);
        for (int i = 0; i < 25; ++i) {  // walks in, unheard
            crate.transform().translate({0.1f, 0, 0});
            s.frames(1);
        }
        // 25 steps end at x = -0.5 and the overlap began at step 18, so its start is already past
        // when this listener joins.
        auto& log = (onZone ? zone : crate).gameObject().addComponent<Recorder>();
        const std::string other = onZone ? "Crate" : "Zone";
        s.frames(3);
        EXPECT_EQ(log.count("enter:" + other), 1);
        EXPECT_GE(log.count("stay:" + other), 1);
        for (int i = 0; i < 30; ++i) {  // and out again
            crate.transform().translate({0.1f, 0, 0});
            s.frames(1);
        }
        EXPECT_EQ(log.count("exit:" + other), 1);
    }
}

TEST(Collisions, FirstContactIsReportedOnceToBothWithPointAndNormal) {
    Scene s;
    auto& ground = s.ground();
    auto& groundLog = ground.gameObject().addComponent<Recorder>();
    auto& ball = s.ball("Rocket", {0, 3, 0}, 0.25f);
    auto& ballLog = ball.gameObject().addComponent<Recorder>();
    s.frames(150);
    ASSERT_EQ(ballLog.collisions.size(), 1u) << "one enter, however long it rests there";
    ASSERT_EQ(groundLog.collisions.size(), 1u);
    const Collision& c = ballLog.collisions[0];
    EXPECT_EQ(c.gameObject, &ground.gameObject());
    EXPECT_EQ(c.collider, &ground);
    EXPECT_EQ(c.rigidbody, nullptr);
    EXPECT_NEAR(c.normal.y, 1.f, 1e-3f) << "from the ground toward the ball";
    EXPECT_NEAR(c.point.y, 0.f, 0.03f);
    // Relative velocity is the listener's own minus the other's: about -7 for the ball, 0 - (-7) =
    // 7 for the ground. The normal points toward the listener, so it flips as well.
    EXPECT_LT(c.relativeVelocity.y, -5.f) << "it was falling at about 7 m/s";
    const Collision& g = groundLog.collisions[0];
    EXPECT_EQ(g.rigidbody, &ball);
    EXPECT_NEAR(g.normal.y, -1.f, 1e-3f);
    EXPECT_GT(g.relativeVelocity.y, 5.f);
}

TEST(Collisions, ABodyLandingOnThePlayerHitsItsCapsule) {
    Scene s;
    s.ground();
    auto& player = s.object("Player", {0, 1.08f, 0});
    player.setTag("Player");
    auto& cc = player.addComponent<CharacterController>();
    auto& rocket = s.ball("Rocket", {0, 4, 0}, 0.1f);
    auto& log = rocket.gameObject().addComponent<Recorder>();
    s.frames(60);
    ASSERT_EQ(log.collisions.size(), 1u);
    // The controller is itself the reported collider, though the player has no Rigidbody.
    EXPECT_EQ(log.collisions[0].collider, &cc);
    EXPECT_TRUE(log.collisions[0].gameObject->compareTag("Player"));
    EXPECT_GT(rocket.transform().position().y, 2.f) << "it rests on the capsule's top";
}

TEST(Collisions, IgnoredLayerPairsPassThrough) {
    Scene s;
    auto& ground = s.ground();
    ground.gameObject().setLayer(8);
    auto& ball = s.ball("Ghost", {0, 2, 0});
    ball.gameObject().setLayer(9);
    Physics::ignoreLayerCollision(8, 9);
    EXPECT_TRUE(Physics::getIgnoreLayerCollision(9, 8));
    s.frames(50);
    EXPECT_LT(ball.transform().position().y, -1.f);
    Physics::ignoreLayerCollision(8, 9, false);
    // A second ball on the ghost's layer now lands and rests at its radius, 0.25, which shows that
    // passing false restores the pair.
    auto& other = s.ball("Solid", {5, 2, 0});
    other.gameObject().setLayer(9);
    s.frames(100);
    EXPECT_NEAR(other.transform().position().y, 0.25f, 0.03f);
}

}  // namespace
}  // namespace physics_test
