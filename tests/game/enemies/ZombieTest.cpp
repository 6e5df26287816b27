/*
 * Puts zombies into an arena with a player and checks how they chase, strike, die, show their
 * health and move their feet. The arena's objects are the shared state: the game state on gc
 * decides whether a zombie fights, lc holds the damage, speed and kill counts, and ph takes the
 * strikes. Tests often step two frames after making a zombie, so that it has settled into a
 * behaviour before they change anything. Most checks then compare positions, counts or animation
 * states after a set number of frames or seconds.
 */
#include <cmath>

#include "engine/World.h"
#include "engine/scene/Resources.h"
#include "game/core/GameController.h"
#include "game/enemies/EnemyCommon.h"
#include "game/hud/PlayerButtonController.h"
#include "game/levels/SaveProtection.h"
#include "game/player/PlayerHealth.h"
#include "tests/game/enemies/EnemyFixture.h"

using namespace test;

TEST(Zombie, ChasesStrikesOnTheHitMomentAndKeepsItsAttackGoing) {
    Arena a;
    auto& z = a.zombie({7, 0, 0});
    ASSERT_TRUE(a.s.stepUntil([&] { return a.ph->health < 100; }, 15.f)) << "the zombie reaches and strikes";
    // stepUntil returns at the first drop in health, so exactly one strike has landed by now.
    EXPECT_EQ(a.ph->health, 100 - a.lc->AIDamage);
    EXPECT_EQ(z.anim->currentStateName(), "Attack");
    EXPECT_TRUE(z.isFiring);
    EXPECT_LE(glm::distance(z.transform().position(), a.player->transform().position()), z.shootingDistance);
    // One strike per swing: the clip is continued, not restarted, every frame.
    a.s.seconds(4.f);
    // The upper limit is the first strike plus the swings that fit into 4 s, rounded up: at an
    // animation speed of 1 that is 1 + ceil(6.4) = 8. Damage dealt on every frame of a swing would
    // go far beyond it, and a clip that kept restarting would not reach its hit moment again and
    // would miss the lower limit of 2.
    int strikes = (100 - a.ph->health) / a.lc->AIDamage;
    EXPECT_GE(strikes, 2);
    EXPECT_LE(strikes, 1 + int(std::ceil(4.f * z.fireAnimationSpeed * 1.6f)));
}

TEST(Zombie, OutsidePlayALiveZombieIdlesStoppedAndStrikesNothing) {
    for (GameState st :
         {GameState::Dialog, GameState::GamePreWin, GameState::Gameover, GameState::Tutorial}) {
        Arena a;
        // Close enough to strike, so it is the change of state after two frames that holds it
        // back, not the distance.
        auto& z = a.zombie({1.2f, 0, 0.3f});
        a.s.step(2);
        a.gc->_gamestate = st;
        a.s.seconds(3.f);
        EXPECT_EQ(a.ph->health, 100) << int(st);
        EXPECT_EQ(z.anim->currentStateName(), "Idle") << int(st);
        // The attack and walk change the animator's speed, so idling has to put it back to 1.
        EXPECT_FLOAT_EQ(z.anim->speed, 1.f);
        EXPECT_TRUE(z.navMeshAgent->isStopped());
    }
}

TEST(Zombie, EachKillIsCountedOnceInEveryStateAndTheGoalKillWins) {
    struct Case {
        GameState state;
        bool wins;
    } cases[] = {{GameState::Gameplay, true}, {GameState::Dialog, false}, {GameState::GamePreWin, false}};
    for (auto c : cases) {
        Arena a;
        auto& z = a.zombie({10, 0, 0});
        a.s.step(2);
        // One short of the goal, so this single kill reaches it. Five frames follow the death, and
        // a kill counted on more than one of them would push the count past AITargets.
        a.lc->AIShootCount = a.lc->AITargets - 1;
        // coins is static and carries over from test to test, so only the difference can be
        // checked.
        int coins = GameController::coins;
        a.gc->_gamestate = c.state;
        z.health->TakeDamage(150);  // far below zero: no lower bound
        a.s.step(5);
        EXPECT_EQ(a.lc->AIShootCount, a.lc->AITargets) << int(c.state);
        EXPECT_EQ(a.lc->earnGoldInLevel, 1);
        EXPECT_EQ(GameController::coins, coins + 1);
        EXPECT_TRUE(z.isHelthNotZero && z.c_Bool);
        // The third case is in GamePreWin before the kill, hence the second half of the condition:
        // there the state must merely stay as it was. In Dialog the kill counts and pays, but does
        // not win.
        EXPECT_EQ(a.gc->_gamestate == GameState::GamePreWin, c.wins || c.state == GameState::GamePreWin)
            << int(c.state);
    }
}

TEST(Zombie, DeadZombieShrinksFromTwoAndAHalfSecondsAndGoesAtThree) {
    Arena a;
    auto& z = a.zombie({10, 0, 0});
    // The Ref turns false when the object is removed, which is how the end is seen. z is a plain
    // reference and must not be used after that.
    engine::Ref<engine::GameObject> g = &z.gameObject();
    a.s.seconds(1.f);  // grown in
    EXPECT_NEAR(g->transform().localScale().x, 1.f, 1e-3f);
    z.health->health = 0;
    // Times run from the death: at 2.45 s the body is still full size, at 2.75 s it is halfway
    // through the shrink, and at 3.1 s it is gone.
    a.s.seconds(2.45f);
    ASSERT_TRUE(g);
    EXPECT_NEAR(g->transform().localScale().x, 1.f, 1e-3f);
    a.s.seconds(0.3f);
    ASSERT_TRUE(g);
    EXPECT_LT(g->transform().localScale().x, 0.7f);
    a.s.seconds(0.35f);
    EXPECT_FALSE(g) << "removed 3 s after death";
    EXPECT_EQ(a.lc->AIShootCount, 1);
}

TEST(Zombie, GrowsToItsAuthoredScale) {
    Arena a;
    auto& g = a.w().createObject("Big");
    (void)g;
    auto& z = a.zombie({10, 0, 0});
    // Set before the first frame, since the zombie takes the scale it finds then as its goal. It
    // starts near zero, below 0.1 after one frame, and is back at 1.3 within 0.8 s.
    z.transform().setLocalScale(engine::Vec3(1.3f));
    a.s.step();
    EXPECT_LT(z.transform().localScale().x, 0.1f);
    a.s.seconds(0.8f);
    EXPECT_NEAR(z.transform().localScale().x, 1.3f, 1e-3f);
}

TEST(Zombie, TooCloseItBacksOffTowardTwiceItsPositionBehind) {
    Arena a;
    a.lc->AIShootDistance = 3.f;  // reach runs pivot to pivot: half of it must clear the player's height
    auto& z = a.zombie({0.6f, 0, 0.2f});
    a.s.step(2);
    EXPECT_EQ(z.anim->currentStateName(), "Walk");
    EXPECT_FALSE(z.navMeshAgent->isStopped());
    engine::Vec3 p = z.transform().position();
    // The goal is twice a world position, not an offset from the player: a zombie at (0.6, 0, 0.2)
    // heads for (1.2, 0, -1.6). Height is masked out of the comparison, and the margin covers the
    // small move made since the goal was set.
    engine::Vec3 want = 2.f * (p + engine::Vec3(0, 0, -1));
    EXPECT_LT(
        glm::distance(z.navMeshAgent->destination() * engine::Vec3(1, 0, 1), want * engine::Vec3(1, 0, 1)),
        0.6f);
}

TEST(Zombie, AttackingZombieKeepsWalkingWhileThePlayerMovesTheJoystick) {
    Arena a;
    auto& pbc = a.w().createObject("Buttons").addComponent<PlayerButtonController>();
    auto& z = a.zombie({1.0f, 0, 0});
    a.s.step(2);
    ASSERT_EQ(z.anim->currentStateName(), "Attack");
    EXPECT_TRUE(z.navMeshAgent->isStopped());
    // An attack stops the agent while the player stands still. With this flag up, one frame is
    // enough to release it, so the zombie can keep up with a player who walks away.
    pbc.isJoyStickStartToMove = true;
    a.s.step();
    EXPECT_FALSE(z.navMeshAgent->isStopped());
}

TEST(Zombie, AttackRayIsBlockedByWallsAndBySomeoneElsesBodyOfTheSameName) {
    // A wall between: it keeps chasing and never strikes through.
    {
        Arena a;
        auto& wall = a.w().createObject("Wall");
        // The wall is 0.1 thick and spans x 0.70 to 0.80, so it cuts the line from the zombie at
        // 1.4 to the player.
        wall.transform().setPosition({0.75f, 1, 0});
        wall.addComponent<engine::BoxCollider>().setSize({0.1f, 3, 3});
        auto& z = a.zombie({1.4f, 0, 0});
        z.navMeshAgent->setEnabled(false);  // stays behind the wall
        a.s.seconds(2.f);
        EXPECT_FALSE(z.rayReachesTarget());
        EXPECT_EQ(a.ph->health, 100);
        EXPECT_EQ(z.anim->currentStateName(), "Walk");
    }
    // Two spawners both name their first zombie "AI_0": the one behind may not strike through the one in
    // front.
    {
        Arena a;
        auto& front = a.zombie({0.9f, 0, 0}, 100, "AI_0");
        auto& back = a.zombie({1.5f, 0, 0}, 100, "AI_0");
        // Both agents are off so that the two bodies stay in line, one behind the other. As they
        // share a name, the ray can tell its own body from the other only by the object itself.
        front.navMeshAgent->setEnabled(false);
        back.navMeshAgent->setEnabled(false);
        a.s.seconds(1.f);  // grown in: full-size bodies
        EXPECT_TRUE(front.rayReachesTarget());
        EXPECT_FALSE(back.rayReachesTarget());
    }
}

TEST(Zombie, StrikesOnTheDiamondTakeItsLivesNotThePlayersHealth) {
    // The diamond stands at x 6, on the way of the zombie that starts at 12, and its collider
    // gives the strike's ray something to hit.
    std::string diamond = R"(,
        {"name": "Diamond", "tag": "saveprotection", "position": [6, 1, 0], "components": [
            {"component": "SphereCollider", "radius": 0.8},
            {"component": "SaveProtection", "diamondObject": "/Diamond"}]})";
    Arena a(5, diamond);
    ASSERT_EQ(a.lc->targetType(), TargetType::SaveProtection);
    auto& z = a.zombie({12, 0, 0});
    int lives = a.lc->saveProtectionLive;
    ASSERT_TRUE(a.s.stepUntil([&] { return a.lc->saveProtectionLive < lives; }, 20.f));
    // The wait ends at the first strike, so the loss is one AIDamage. The player's health and the
    // chosen target show that the strike went to the diamond alone.
    EXPECT_EQ(a.lc->saveProtectionLive, lives - a.lc->AIDamage);
    EXPECT_EQ(a.ph->health, 100);
    EXPECT_EQ(z.target.get(), a.s.find("Diamond"));
}

TEST(Zombie, SendDamageDoesNothingOutsidePlayOrOnceDead) {
    Arena a;
    auto& z = a.zombie({1.0f, 0, 0});
    a.s.step(2);
    // Each condition is tried by itself: first the state with a living zombie, then zero health
    // during play. No frame runs in between, so the zombie does not get to process its death, and
    // the last call shows that strikes work again once both conditions hold.
    a.gc->_gamestate = GameState::GamePreWin;
    z.sendDamage();
    EXPECT_EQ(a.ph->health, 100);
    a.gc->_gamestate = GameState::Gameplay;
    z.health->health = 0;
    z.sendDamage();
    EXPECT_EQ(a.ph->health, 100);
    z.health->health = 50;
    z.sendDamage();
    EXPECT_EQ(a.ph->health, 100 - a.lc->AIDamage);
}

// The kill camera turns to whoever struck last, and lets go of a zombie once it is removed.
TEST(Zombie, AStrikeTurnsTheKillCameraToTheStrikerUntilItIsRemoved) {
    Arena a;
    // This camera belongs to a PlayerHealth added by the test, while the damage is checked on
    // a.ph. The striker therefore has to reach the camera of a component that did not take the
    // damage.
    auto& killCam = a.player->addComponent<Valtrik::PlayerHealth>().killCam;
    auto& z = a.zombie({1.0f, 0, 0});
    a.s.step(2);
    z.sendDamage();
    EXPECT_EQ(a.ph->health, 100 - a.lc->AIDamage) << "the strike went to the player's first receiver";
    EXPECT_TRUE(killCam.lookAtAI == &z.gameObject());
    z.health->health = 0;
    a.s.seconds(3.2f);
    EXPECT_FALSE(killCam.lookAtAI) << "removed 3 s after death";
}

TEST(Zombie, HealthBarShowsTheFractionHidesAfterFourSecondsAndFadesWhenDead) {
    Arena a;
    auto& z = a.zombie({10, 0, 0}, 80);
    z.aiHelthBar = a.addBar(z.gameObject());
    // These frames let the zombie record its starting health of 80, which the fill is measured
    // against: after a hit of 20 it shows 60 / 80 = 0.75.
    a.s.step(2);
    auto* frame = enemies::barFrame(z.aiHelthBar);
    EXPECT_FALSE(frame->activeSelf());
    z.health->TakeDamage(20);
    z.setAIHelthbar();
    EXPECT_TRUE(frame->activeSelf());
    EXPECT_FLOAT_EQ(z.aiHelthBar->fillAmount, 0.75f);
    // The frame must stay for 4 s after the hit: still shown at 3.9 s, hidden at 4.1 s.
    a.s.seconds(3.9f);
    EXPECT_TRUE(frame->activeSelf());
    a.s.seconds(0.2f);
    EXPECT_FALSE(frame->activeSelf());
    z.health->health = -5;
    z.setAIHelthbar();
    // The bar loses about a tenth of its alpha per frame, so five frames leave about 0.5, and the
    // margin allows for one frame more or less. The 20 frames below would take it under zero if
    // the fade had no lower stop.
    a.s.step(5);
    EXPECT_NEAR(z.aiHelthBar->color().a, 0.5f, 0.11f);
    a.s.step(20);
    EXPECT_FLOAT_EQ(z.aiHelthBar->color().a, 0.f) << "the fade stops at clear";
}

TEST(Zombie, BarFillIsZeroWithoutAStartingHealth) {
    Arena a;
    // With a starting health of 0 the fraction would be 0 / 0, which is NaN in floating point, so
    // the fill needs a case of its own.
    auto& z = a.zombie({10, 0, 0}, 0);
    z.aiHelthBar = a.addBar(z.gameObject());
    a.gc->_gamestate = GameState::Dialog;  // keep it from dying at once
    a.s.step(2);
    EXPECT_EQ(z.zombieInitHealth, 0);
    z.setAIHelthbar();
    EXPECT_FLOAT_EQ(z.aiHelthBar->fillAmount, 0.f);
    EXPECT_FALSE(std::isnan(z.aiHelthBar->fillAmount));
}

TEST(Zombie, TurningTowardItsOwnPositionOrStraightUpLeavesNoNaN) {
    Arena a;
    auto& g = a.w().createObject("Turner");
    g.transform().setPosition({1, 0, 1});
    engine::Quat before = g.transform().rotation();
    // The target is straight above, so once height is dropped no direction is left, and
    // normalising a zero vector gives NaN. faceAt meets the same case with the object's own
    // position. Both must leave the rotation exactly as it was.
    enemies::lootAt(g.transform(), {1, 5, 1}, 3.f, 1.f / 60);
    enemies::faceAt(g.transform(), {1, 0, 1});
    engine::Quat after = g.transform().rotation();
    EXPECT_FALSE(std::isnan(after.x) || std::isnan(after.w));
    EXPECT_EQ(before, after);
    // A long frame with high damping lands on the target, never past it.
    enemies::lootAt(g.transform(), {5, 0, 1}, 30.f, 0.5f);
    // Damping times frame time is 30 * 0.5 = 15, far more than a whole turn's share, so the blend
    // has to stop at 1. The target lies along +x from (1, 0, 1).
    EXPECT_NEAR(glm::dot(g.transform().forward(), engine::Vec3(1, 0, 0)), 1.f, 1e-4f);
}

TEST(Zombie, HitReactionTurnsOnlyAfterAHit) {
    Arena a;
    auto& z = a.zombie({10, 0, 0});
    z.navMeshAgent->setEnabled(false);
    a.s.step(2);
    float before = z.lastHealth;
    z.health->TakeDamage(10);
    a.s.step();
    // The check is on lastHealth: one frame after the hit it must have caught up with the reduced
    // health, so that the same hit is not taken for a new drop.
    EXPECT_FLOAT_EQ(z.lastHealth, before - 10);
}

// Every kind as it ships walks at the level's speed with its planted foot staying
// put: the clip's stride matches the walk's animation speed (the agent's speed
// x 1.5..2), so the feet neither skate nor moonwalk.
TEST(Zombie, EveryKindWalksAtTheLevelsSpeedWithoutSkatingItsFeet) {
    for (int kind = 1; kind <= 3; ++kind) {
        Arena a(1, "", uint64_t(kind));
        engine::GameObject* g = a.w().resources().instantiate("Enemies/Zombie" + std::to_string(kind));
        ASSERT_NE(g, nullptr);
        // Far enough out that the zombie is still walking after 1.5 s of run-up and 3 s of
        // measuring, which the check for Walk confirms.
        g->transform().setPosition({18, 0, 0});
        g->getComponent<engine::NavMeshAgent>()->warp({18, 0, 0});
        auto* z = g->getComponent<ZombieBehaviour>();
        a.s.seconds(1.5f);  // grown in and up to speed
        engine::Transform* feet[2] = {
            g->transform().find("swat:Hips/swat:LeftUpLeg/swat:LeftLeg/swat:LeftFoot"),
            g->transform().find("swat:Hips/swat:RightUpLeg/swat:RightLeg/swat:RightFoot")};
        ASSERT_TRUE(feet[0] && feet[1]);
        // Height is dropped so that lifting a foot does not count as sliding it.
        auto flat = [](engine::Vec3 v) { return engine::Vec3(v.x, 0, v.z); };
        engine::Vec3 last[2] = {flat(feet[0]->position()), flat(feet[1]->position())};
        engine::Vec3 from = g->transform().position();
        float slip = 0, lowest = 1e9f, highest = -1e9f;
        const int frames = 180;
        for (int i = 0; i < frames; ++i) {
            a.s.step();
            float fs[2];
            for (int k = 0; k < 2; ++k) {
                engine::Vec3 p = flat(feet[k]->position());
                fs[k] = glm::distance(p, last[k]);
                // Updated for both feet on every frame, because the planted foot changes sides
                // with each step.
                last[k] = p;
            }
            slip += std::min(fs[0], fs[1]);  // the slower foot is the one on the ground
            // The lower foot is taken as the one that carries the weight. Its height over the
            // whole walk may stray at most 3.5 cm from the ground at 0, either way.
            float low = std::min(feet[0]->position().y, feet[1]->position().y);
            lowest = std::min(lowest, low);
            highest = std::max(highest, low);
        }
        ASSERT_EQ(z->anim->currentStateName(), "Walk") << kind;
        float walked = glm::distance(flat(g->transform().position()), flat(from));
        // 180 frames at 60 per second make 3 s. The distance is measured in a straight line from
        // start to end, so a detour would show as too low a speed.
        EXPECT_NEAR(walked / (frames / 60.f), a.lc->AISpeed, 0.15f * a.lc->AISpeed) << kind;
        // The limit grows with the distance: over 3 m of walking the planted foot may slide less
        // than 0.75 m in total.
        EXPECT_LT(slip, 0.25f * walked)
            << "kind " << kind << ": the planted foot slid " << slip << " m in " << walked << " m";
        // The foot on the ground is on the ground: it neither sinks in nor floats.
        EXPECT_GT(lowest, -0.035f) << kind;
        EXPECT_LT(highest, 0.035f) << kind;
    }
}

// Far out a zombie walks without weighing its steps against its neighbours';
// within ten metres of its target it steers with its own care again, and back
// out it only lets go past twelve. Either way it faces where it goes.
TEST(Zombie, SteersCarefullyOnlyNearItsTargetAndFacesItAllTheWay) {
    Arena a;
    auto& z = a.zombie({16, 0, 0});
    engine::NavMeshAgent& agent = *z.navMeshAgent;
    // Read before the first frame, because at a distance of 16 the zombie has switched its agent
    // to None two frames later.
    const engine::ObstacleAvoidanceType own = agent.obstacleAvoidanceType();
    ASSERT_NE(own, engine::ObstacleAvoidanceType::None);
    a.s.step(2);
    auto distance = [&] {
        engine::Vec3 d = a.player->transform().position() - z.transform().position();
        return glm::length(engine::Vec3(d.x, 0, d.z));
    };
    auto facesPlayer = [&] {
        engine::Vec3 d = a.player->transform().position() - z.transform().position();
        d.y = 0;
        // A dot product above 0.999 means within about 2.6 degrees of the player.
        return glm::dot(z.transform().forward(), glm::normalize(d)) > 0.999f;
    };
    EXPECT_EQ(agent.obstacleAvoidanceType(), engine::ObstacleAvoidanceType::None);
    EXPECT_TRUE(facesPlayer());
    ASSERT_TRUE(a.s.stepUntil([&] { return distance() < 9.9f; }, 10.f));
    // The distance was reached at the end of a frame, so the zombie needs one more to act on it.
    a.s.step(1);
    EXPECT_EQ(agent.obstacleAvoidanceType(), own);
    EXPECT_TRUE(facesPlayer());
    // The player steps back: the zombie at eleven metres keeps steering, at thirteen it lets go.
    for (float away : {11.f, 13.f}) {
        engine::Vec3 p = z.transform().position();
        // Placed from where the zombie stands now, so the distance is exact however far it has
        // walked. Between 10 and 12 the earlier choice holds, which is why 11 m still gives its
        // own setting; a single limit would let it flip back and forth at the edge.
        a.player->transform().setPosition({p.x - away, 1, p.z});
        a.s.step(1);
        EXPECT_EQ(agent.obstacleAvoidanceType(), away < 12.f ? own : engine::ObstacleAvoidanceType::None)
            << away;
    }
}
