/*
 * Checks how the player loses and regains health: timed healing, falls, strikes from a dummy and
 * the death that follows. Tests write health directly or cause damage, then run the clock to just
 * before and just after each expected change. Healing depends on the Gameplay state, so the tests
 * that rely on it set that state first. The fall mark test calls FallDamage by hand without
 * stepping the level.
 */
#include <gtest/gtest.h>

#include "engine/scene/Registry.h"
#include "game/weapons/TrainingDummy.h"
#include "tests/game/PracticeRange.h"

using namespace test;
using engine::Vec3;

TEST(PlayerHealth, RegenerationWaitsThenHealsInStepsAndPausesOutsidePlay) {
    Range r(0);
    r.gc->_gamestate = GameState::Gameplay;
    r.hp->health = 80;
    // One step lets the health component see the lowered value, and the three second wait runs
    // from there.
    r.s.step();
    r.s.seconds(2.9f);
    EXPECT_EQ(r.hp->health, 80) << "three quiet seconds first";
    // 2.9 s was just short of the wait and 3.1 s is just past it, so exactly one step of 5 has
    // been added; a second later another makes 90.
    r.s.seconds(0.2f);
    EXPECT_EQ(r.hp->health, 85);
    r.s.seconds(1.f);
    EXPECT_EQ(r.hp->health, 90);
    r.hp->TakeDamage(20);  // a hit restarts the wait
    r.s.seconds(2.5f);
    EXPECT_EQ(r.hp->health, 70);
    r.s.seconds(1.f);
    // With the 2.5 s before, 4.1 s have passed since the hit, so healing must have begun again.
    r.s.seconds(0.6f);
    int h = r.hp->health;
    EXPECT_GT(h, 70);
    r.gc->_gamestate = GameState::Dialog;
    r.s.seconds(3.f);
    EXPECT_EQ(r.hp->health, h) << "paused in a dialog";
    r.gc->_gamestate = GameState::Gameplay;
    // Just over one healing interval, so health resumes soon after play does.
    r.s.seconds(1.1f);
    EXPECT_GT(r.hp->health, h);

    r.hp->health = 98;
    r.s.seconds(6.f);
    EXPECT_EQ(r.hp->health, 100);
}

TEST(PlayerHealth, HealthAboveMaxShowsForOneInterval) {
    Range r(0);
    r.gc->_gamestate = GameState::Gameplay;
    r.hp->health = 98;
    r.s.step();
    r.s.seconds(3.05f);
    // The step of 5 is added whole, 98 + 5 = 103, and the excess is cut to 100 at the next
    // interval, which also ends the healing.
    EXPECT_EQ(r.hp->health, 103);
    r.s.seconds(1.f);
    EXPECT_EQ(r.hp->health, 100);
    EXPECT_FALSE(r.hp->regCall);
}

TEST(PlayerHealth, FallsHurtByTheTable) {
    Range r(0);
    r.gc->_gamestate = GameState::Gameplay;
    float ground = r.player->transform().position().y;
    r.player->transform().setPosition(r.player->transform().position() + Vec3(0, 9.f, 0));
    engine::Physics::syncTransforms();
    // Long enough to land but shorter than the three second wait, so no healing blurs the result:
    // 100 - 40 = 60.
    r.s.seconds(2.f);
    EXPECT_NEAR(r.player->transform().position().y, ground, 0.1f);
    EXPECT_EQ(r.hp->health, 60) << "a fall of 9 matches (7, 12): 40";
}

TEST(PlayerHealth, TheFallMarkFollowsTheGroundDownhill) {
    Range r(0);
    r.hp->FallDamage(false);  // a hop on the ledge at 6
    r.player->transform().setPosition(Vec3(0, 6.f, 0));
    r.hp->FallDamage(false);
    // The heights run from 5.5 down to 1.0. Each grounded call has to bring the mark down with the
    // player; a mark left at 6 would make the last one look like a fall of 5.
    for (float y = 5.5f; y >= 0.9f; y -= 0.25f) {  // then a long walk down a slope
        r.player->transform().setPosition(Vec3(0, y, 0));
        r.hp->FallDamage(true);
    }
    EXPECT_EQ(r.hp->health, 100) << "walking down is no fall";
}

TEST(PlayerHealth, DeathLocksTheControllerAndTurnsTheKillCameraToTheAttacker) {
    Range r(0);
    r.gc->_gamestate = GameState::Gameplay;
    auto* striker = r.s.find("Targets/DummyStriker");
    r.player->transform().setPosition(striker->transform().position() + Vec3(0, 0.95f, -1.5f));
    engine::Physics::syncTransforms();
    // Low enough for the dummy to finish within the 3.5 s that follow.
    r.hp->health = 15;
    r.s.seconds(3.5f);
    EXPECT_EQ(r.hp->health, 0) << "the dummy strikes through the player's health, never below 0";
    EXPECT_FALSE(r.hp->IsAlive());
    EXPECT_TRUE(r.fp->lockMovement);
    EXPECT_FALSE(r.s.find("Player/FPCamera")) << "the player camera is off";
    auto* kill = r.s.find("Player/KillCamera");
    ASSERT_NE(kill, nullptr);
    Vec3 to = glm::normalize(striker->transform().position() - kill->transform().position());
    // A cosine above 0.95 means the camera points within about 18 degrees of the dummy.
    EXPECT_GT(glm::dot(kill->transform().forward(), to), 0.95f) << "turned toward the attacker";
    EXPECT_FALSE(r.pbc->wepoanControlllerObject[0]->activeSelf()) << "weapon controls hidden";
    EXPECT_FALSE(r.hp->regCall == false && r.hp->health > 0);
    // Longer than the healing wait and one interval together, so healing would show if it still
    // ran.
    r.s.seconds(4.f);
    EXPECT_EQ(r.hp->health, 0) << "no healing after death";
    EXPECT_EQ(r.s.find("Player/FPCamera/DAMAGE"), nullptr);
}

TEST(PlayerHealth, HitsLeaveADamageSplashThatRemovesItself) {
    Range r(0);
    r.hp->playerDamageEffect();
    r.s.step();
    auto* parent = r.s.find("Player/FPCamera/DAMAGE");
    ASSERT_NE(parent, nullptr);
    EXPECT_EQ(parent->transform().childCount(), 1);
    r.s.seconds(1.2f);
    EXPECT_EQ(parent->transform().childCount(), 0) << "no object left behind per hit";
    // Zombies and soldiers ask for it by name on the player's object.
    r.s.world().log().clear();
    // The log was cleared just before, so the loop below reads only what this message caused, and
    // a line naming it would mean trouble reaching the handler.
    engine::sendMessage(*r.player, "playerDamageEffect");
    r.s.step();
    EXPECT_EQ(parent->transform().childCount(), 1);
    for (auto& line : r.s.world().log().lines())
        EXPECT_EQ(line.text.find("playerDamageEffect"), std::string::npos) << line.text;
}
