#include <gtest/gtest.h>

#include <cmath>

#include "PhysicsScene.h"

namespace physics_test {
namespace {

// Remembers what the capsule ran into.
struct HitLog : Component, ControllerHitReceiver {
    std::vector<ControllerColliderHit> hits;
    void onControllerColliderHit(const ControllerColliderHit& h) override { hits.push_back(h); }
};

// A player capsule (radius 0.5, height 2, skin 0.08) standing on flat ground at
// the origin, driven the way the game drives it: speed plus its own gravity.
struct Walker : Scene {
    GameObject& player;
    CharacterController& cc;
    HitLog& log;
    float vy = 0.f;
    Walker(const Vec3& start = {0, 1.08f, 0})
        : player(object("Player", start)),
          cc(player.addComponent<CharacterController>()),
          log(player.addComponent<HitLog>()) {
        ground();
    }
    // One physics step of walking with the given horizontal velocity.
    CollisionFlags walk(const Vec3& horizontal) {
        vy = cc.isGrounded() ? -2.f : vy - 9.81f * kStep;
        CollisionFlags f = cc.move((horizontal + Vec3(0, vy, 0)) * kStep);
        frames(1);
        return f;
    }
    Vec3 pos() const { return player.transform().position(); }
    float feet() const { return pos().y - 1.f; }
};

TEST(CharacterController, WalksOnFlatGroundAndStaysGrounded) {
    Walker w;
    w.walk({0, 0, 0});
    ASSERT_TRUE(w.cc.isGrounded());
    for (int i = 0; i < 50; ++i) w.walk({0, 0, 4});
    EXPECT_TRUE(w.cc.isGrounded());
    EXPECT_NEAR(w.pos().z, 4.f, 0.02f);
    EXPECT_NEAR(w.pos().x, 0.f, 1e-4f);
    EXPECT_NEAR(w.feet(), 0.08f, 0.01f) << "the capsule keeps its skin width off the ground";
    EXPECT_NEAR(w.cc.velocity().z, 4.f, 0.05f);
    EXPECT_EQ(w.cc.collisionFlags(), CollisionFlags::Below);
}

TEST(CharacterController, StopsAtAWallAndSlidesAlongIt) {
    Walker w;
    auto& wall = w.box("Wall", {0, 1.5f, 3}, {10, 3, 0.4f});
    for (int i = 0; i < 60; ++i) w.walk({0, 0, 4});
    EXPECT_NEAR(w.pos().z, 3.f - 0.2f - 0.5f - 0.08f, 0.02f);
    EXPECT_TRUE(hasFlag(w.cc.collisionFlags(), CollisionFlags::Sides));
    EXPECT_TRUE(w.cc.isGrounded());
    ASSERT_FALSE(w.log.hits.empty());
    bool sawWall = false;
    for (auto& h : w.log.hits)
        if (h.collider == &wall) {
            sawWall = true;
            EXPECT_NEAR(h.normal.z, -1.f, 1e-3f);
            EXPECT_EQ(h.controller, &w.cc);
            EXPECT_NEAR(h.moveDirection.z, glm::normalize(Vec3(0, -2, 4)).z, 1e-3f);
        }
    EXPECT_TRUE(sawWall);
    // Pushing diagonally into the wall keeps the sideways part.
    const float x0 = w.pos().x;
    for (int i = 0; i < 25; ++i) w.walk({3, 0, 3});
    EXPECT_NEAR(w.pos().x - x0, 1.5f, 0.05f);
    EXPECT_NEAR(w.pos().z, 2.22f, 0.02f);
}

TEST(CharacterController, ClimbsStepsUpToStepOffsetOnly) {
    Walker w;
    w.box("Kerb", {0, 0.125f, 5}, {4, 0.25f, 6});  // 0.25 high: under the 0.3 step offset
    for (int i = 0; i < 75; ++i) w.walk({0, 0, 3});
    EXPECT_GT(w.pos().z, 3.f);
    EXPECT_NEAR(w.feet(), 0.25f + 0.08f, 0.02f) << "on top of the kerb";
    EXPECT_TRUE(w.cc.isGrounded());

    Walker w2({6, 1.08f, 0});
    w2.box("Ledge", {6, 0.25f, 5}, {4, 0.5f, 6});  // 0.5 high: over it
    for (int i = 0; i < 75; ++i) w2.walk({0, 0, 3});
    // Stopped at the ledge: a skin width off its face, or a little closer where the
    // round bottom tucks under the ledge's edge, never into it.
    EXPECT_GE(w2.pos().z, 2.f - 0.5f - 0.08f - 0.01f);
    EXPECT_LE(w2.pos().z, 1.5f + 1e-4f);
    EXPECT_NEAR(w2.feet(), 0.08f, 0.02f);
    EXPECT_TRUE(hasFlag(w2.cc.collisionFlags(), CollisionFlags::Sides));

    // Slow steps still get up a kerb.
    Walker w3;
    w3.box("Kerb", {0, 0.125f, 2.7f}, {4, 0.25f, 4});
    for (int i = 0; i < 200; ++i) w3.walk({0, 0, 0.5f});
    EXPECT_NEAR(w3.feet(), 0.25f + 0.08f, 0.02f);
}

// A ramp rising along +z at the given angle, its foot at z = 1.
BoxCollider& ramp(Scene& s, float degrees) {
    const float len = 10.f;
    auto& r = s.box("Ramp", {0, 0, 0}, {4, 0.2f, len});
    r.transform().setEulerAngles({-degrees, 0, 0});
    // Place the top surface's lower edge at (z = 1, y = 0).
    const Vec3 lowEdgeLocal(0, 0.1f, -len / 2);
    r.transform().setPosition(Vec3(0, 0, 1) - r.transform().rotation() * lowEdgeLocal);
    return r;
}

TEST(CharacterController, WalksUpGentleSlopesAndRefusesSteepOnes) {
    Walker gentle;
    ramp(gentle, 30.f);
    for (int i = 0; i < 100; ++i) gentle.walk({0, 0, 3});
    EXPECT_GT(gentle.feet(), 2.f) << "climbed the 30 degree ramp";
    EXPECT_TRUE(gentle.cc.isGrounded());

    Walker steep;
    ramp(steep, 60.f);
    for (int i = 0; i < 100; ++i) steep.walk({0, 0, 3});
    EXPECT_LT(steep.feet(), 0.5f) << "a 60 degree slope is a wall to a 45 degree limit";
    EXPECT_LT(steep.pos().z, 1.5f);
    steep.cc.setSlopeLimit(70.f);
    for (int i = 0; i < 100; ++i) steep.walk({0, 0, 3});
    EXPECT_GT(steep.feet(), 2.f) << "with a 70 degree limit it is walkable";
}

TEST(CharacterController, FallsOffALedgeUnderTheGamesGravityAndLands) {
    Walker w({0, 5.08f, 0});
    w.box("Roof", {0, 2, 0}, {3, 4, 3});
    w.walk({0, 0, 0});
    ASSERT_TRUE(w.cc.isGrounded());
    int airborne = 0;
    bool landed = false;
    for (int i = 0; i < 150 && !landed; ++i) {
        w.walk({0, 0, 3});
        if (!w.cc.isGrounded()) ++airborne;
        landed = airborne > 0 && w.cc.isGrounded();
    }
    EXPECT_GT(airborne, 10) << "4 m of fall takes about 0.9 s";
    EXPECT_TRUE(landed);
    EXPECT_NEAR(w.feet(), 0.08f, 0.02f);
    EXPECT_GT(w.pos().z, 2.f);
}

TEST(CharacterController, JumpHitsTheCeiling) {
    Walker w;
    w.box("Ceiling", {0, 2.6f, 0}, {4, 0.2f, 4});  // underside at 2.5: 0.42 above the head
    w.walk({0, 0, 0});
    CollisionFlags f = w.cc.move({0, 1.f, 0});
    EXPECT_TRUE(hasFlag(f, CollisionFlags::Above));
    EXPECT_NEAR(w.pos().y + 1.f, 2.5f - 0.08f, 0.01f);
}

TEST(CharacterController, MovesWithoutPhysicsAndLogsBadInput) {
    World world;
    auto& p = world.createObject("Player");
    auto& cc = p.addComponent<CharacterController>();
    EXPECT_EQ(cc.move({1, 2, 3}), CollisionFlags::None);
    EXPECT_EQ(p.transform().position(), Vec3(1, 2, 3));
    cc.move({NAN, 0, 0});
    EXPECT_EQ(p.transform().position(), Vec3(1, 2, 3));
    EXPECT_TRUE(world.log().contains("not a number"));
}

TEST(CharacterController, IsPushedOutOfABoxThatAppearsInsideIt) {
    Walker w;
    w.walk({0, 0, 0});
    w.box("Crate", {0.9f, 1, 0}, {1, 1, 1});  // overlaps the capsule by 0.1
    w.walk({0, 0, 0});
    EXPECT_LT(w.pos().x, -0.05f);
    EXPECT_TRUE(w.cc.isGrounded());
}

}  // namespace
}  // namespace physics_test
