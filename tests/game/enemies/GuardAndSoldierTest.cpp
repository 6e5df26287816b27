/*
 * Sets one enemy against a player who stands at the origin, and checks both sides of the fight:
 * the damage that reaches the player, and the enemy's death with its count and coin. The guard is
 * made from the fixture's common parts and takes health and damage from the level's record, while
 * the soldier is put together here with its own muzzle and ray bullet. Distance, reach and walls
 * decide whether an attack can happen.
 */
#include "game/player/PlayerHealth.h"
#include "tests/game/enemies/EnemyFixture.h"

using namespace test;

namespace {
// Levels 11-15 give the guard its health and damage.
constexpr int kGuardLevel = 11;

// With the default reach of 4, a guard placed at 2.5 m can hit the player and one at 9 m cannot.
TargetSecuritiZombie& guard(Arena& a, engine::Vec3 at, float reach = 4.f) {
    auto& g = a.enemy<TargetSecuritiZombie>("Guard", at);
    g.shootingDistance = reach;
    return g;
}

// The shooting distance of 20 covers the 8 m at which the tests place the soldier, so range never
// holds its fire. The delay is the time between shots, in seconds.
Valtrik::AI::AIBehaviour& soldier(Arena& a, engine::Vec3 at, float delay = 0.5f) {
    auto& g = a.w().createObject("Soldier");
    g.transform().setPosition(at);
    auto& body = a.w().createObject("swat:Spine1", &g.transform());
    body.transform().setLocalPosition({0, 1, 0});
    body.addComponent<engine::BoxCollider>().setSize({0.5f, 1.6f, 0.4f});
    auto& muzzle = a.w().createObject("Muzzle", &g.transform());
    muzzle.transform().setLocalPosition({0.2f, 1.4f, 0.5f});
    g.addComponent<engine::NavMeshAgent>();
    auto& hp = g.addComponent<Valtrik::AI::AIHealth>();
    hp.health = hp.maxHealth = 250;
    g.addComponent<engine::Animator>().setController("Controllers/Humanoid/Soldier");
    g.addComponent<Valtrik::AI::AIFieldOfView>();
    g.addComponent<Valtrik::AI::AIAnimatorHandler>();
    auto& b = g.addComponent<Valtrik::AI::AIBehaviour>();
    b.shootDistance = 20.f;
    b.attack.attackPoint = &muzzle.transform();
    b.attack.shoot.delay = delay;
    b.attack.shoot.rayBullet.damage = 7;
    return b;
}
}  // namespace

TEST(Guard, GrowsToThreeAndAHalfTakesTheLevelsHealthAndNeverMoves) {
    Arena a(kGuardLevel);
    auto& g = guard(a, {9, 0, 0});
    a.s.step();
    // The records count from 0, so level 11 is at index 10.
    const LevelsData& rec = a.gc->levelsData[kGuardLevel - 1];
    EXPECT_EQ(g.health->health, rec.securityZombieHealth);
    EXPECT_EQ(g.damage, rec.securityZombieDamage);
    a.s.seconds(0.5f);
    // Growth is sampled twice, below 3 after half a second and at 3.5 after 1.1 s, so a guard that
    // appeared at full size would fail.
    EXPECT_LT(g.transform().localScale().x, 3.f);
    a.s.seconds(0.6f);
    EXPECT_NEAR(g.transform().localScale().x, 3.5f, 1e-3f);
    engine::Vec3 at = g.transform().position();
    a.s.seconds(3.f);
    EXPECT_EQ(g.anim->currentStateName(), "Idle") << "out of reach it stands";
    // Multiplying by (1, 0, 1) drops the height, so only drift along the ground counts as moving.
    EXPECT_LT(glm::distance(g.transform().position() * engine::Vec3(1, 0, 1), at * engine::Vec3(1, 0, 1)),
              0.05f);
}

TEST(Guard, SwingsAtThePlayerInReachWithTheGuardDamage) {
    Arena a(kGuardLevel);
    auto& g = guard(a, {2.5f, 0, 0});
    // Stops on the frame of the first hit, so the player has lost exactly one swing's damage when
    // it is checked.
    ASSERT_TRUE(a.s.stepUntil([&] { return a.ph->health < 100; }, 5.f));
    EXPECT_EQ(g.anim->currentStateName(), "Attack");
    EXPECT_EQ(a.ph->health, 100 - a.gc->levelsData[kGuardLevel - 1].securityZombieDamage);
}

TEST(Guard, KilledInAPauseIsCountedOnResumeAndPaysOneCoin) {
    Arena a(kGuardLevel);
    auto& g = guard(a, {9, 0, 0});
    a.s.step(2);
    a.gc->_gamestate = GameState::Dialog;
    // Health is written directly during the pause. The guard finds out about its death when
    // gameplay resumes, which is why the count stays at 0 for the whole second.
    g.health->health = 0;
    a.s.seconds(1.f);
    EXPECT_EQ(a.lc->AIShootCount, 0);
    int coins = GameController::coins;
    a.gc->_gamestate = GameState::Gameplay;
    a.s.step(3);
    EXPECT_EQ(a.lc->AIShootCount, 1);
    EXPECT_EQ(GameController::coins, coins + 1);
    EXPECT_FALSE(g.navMeshAgent->enabled());
}

TEST(Guard, BarIsFullUntilHealthFallsBelowAHundred) {
    Arena a(kGuardLevel);
    auto& g = guard(a, {9, 0, 0});
    g.aiHelthBar = a.addBar(g.gameObject());
    // The guard takes its health from the level's record as it starts, so the test's own figures
    // go in after that.
    a.s.step(2);
    g.health->health = 300;
    g.setAIHelthbar();
    EXPECT_GE(g.aiHelthBar->clampedFill(), 1.f);
    g.health->health = 60;
    g.setAIHelthbar();
    // The bar measures against 100: 60 / 100 = 0.6, while 300 shows as full.
    EXPECT_FLOAT_EQ(g.aiHelthBar->fillAmount, 0.6f);
}

TEST(Soldier, FiresAVolleyEveryDelayWhileThePlayerIsInSight) {
    Arena a;
    auto& s = soldier(a, {8, 0, 0}, 0.5f);
    a.s.step(2);
    a.s.seconds(3.f);
    // Three seconds at one shot per 0.5 s is 6, with one either way for the start and frame
    // timing. Six shots leave the player 100 - 42 = 58.
    EXPECT_GE(s.attack.shotsFired, 5);
    EXPECT_LE(s.attack.shotsFired, 7);
    EXPECT_EQ(a.ph->health, 100 - 7 * s.attack.shotsFired);
}

// A shot or a swing that lands turns the kill camera to where it came from.
TEST(EnemyAttacks, TurnTheKillCameraToTheAttacker) {
    {
        // Each enemy has its own block, so the first arena is gone before the second one sets up
        // its level.
        Arena a;
        auto& killCam = a.player->addComponent<Valtrik::PlayerHealth>().killCam;
        auto& s = soldier(a, {8, 0, 0});
        ASSERT_TRUE(a.s.stepUntil([&] { return s.attack.shotsFired > 0; }, 2.f));
        EXPECT_TRUE(killCam.lookAtAI == &s.attack.attackPoint->gameObject()) << "the muzzle";
    }
    {
        Arena a(kGuardLevel);
        auto& killCam = a.player->addComponent<Valtrik::PlayerHealth>().killCam;
        auto& g = guard(a, {2.5f, 0, 0});
        ASSERT_TRUE(a.s.stepUntil([&] { return a.ph->health < 100; }, 5.f));
        EXPECT_TRUE(killCam.lookAtAI == &g.gameObject());
    }
}

TEST(Soldier, AWallInTheLineOfFireHoldsItsFire) {
    Arena a;
    auto& wall = a.w().createObject("Wall");
    // Halfway between soldier and player. At 4 m high and centred at 1 m it reaches up to 3 m,
    // well above the muzzle at 1.4 m.
    wall.transform().setPosition({4, 1, 0});
    wall.addComponent<engine::BoxCollider>().setSize({0.3f, 4, 4});
    auto& s = soldier(a, {8, 0, 0});
    a.s.seconds(3.f);
    EXPECT_FALSE(s.lineOfFire());
    EXPECT_EQ(s.attack.shotsFired, 0);
    EXPECT_EQ(a.ph->health, 100);
}

TEST(Soldier, DiesOnceThenRagdollsAndGoesAfterItsTime) {
    Arena a;
    auto& s = soldier(a, {8, 0, 0});
    s.timeBeforeDestory = 2.f;
    // s may not be used once the soldier is removed, so the Ref is what tells whether it is still
    // there.
    engine::Ref<engine::GameObject> g = &s.gameObject();
    a.s.step(2);
    s.health->TakeDamage(300);
    a.s.step(3);
    EXPECT_EQ(a.lc->AIShootCount, 1);
    EXPECT_FALSE(s.navMeshAgent->enabled());
    // With the three steps before it this is still short of the 2 s set above; the 0.3 s that
    // follow go past it.
    a.s.seconds(1.8f);
    EXPECT_TRUE(g);
    a.s.seconds(0.3f);
    EXPECT_FALSE(g);
    // The dead soldier stayed in the scene for about two seconds without being counted again.
    EXPECT_EQ(a.lc->AIShootCount, 1);
}

TEST(Soldier, ShotsAtARootWithoutHealthHurtNobody) {
    Arena a;
    auto& s = soldier(a, {8, 0, 0});
    auto& crate = a.w().createObject("Crate");
    crate.transform().setPosition({0, 5, 0});
    auto& c = crate.addComponent<engine::BoxCollider>();
    engine::RaycastHit hit;
    hit.collider = &c;
    s.attack.SendDamage(hit, 50);  // no receiver: nothing happens, nothing breaks
    EXPECT_EQ(a.ph->health, 100);
}

TEST(EnemyHealth, HasNoLowerBound) {
    Valtrik::AI::AIHealth h;
    h.health = 5;
    h.TakeDamage(20);
    // 5 - 20 is kept as -15 and not held at zero, so a test for death has to include values below
    // zero.
    EXPECT_EQ(h.Health(), -15);
    EXPECT_FALSE(h.IsAlive());
}
