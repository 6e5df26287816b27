/*
 * Follows a shot from the trigger to its result: fire rate, damage by body part and distance,
 * pellets, the range marker, head shot counting and pooled hit marks. The tests clear the gun's
 * spread table first, since a spread entry would turn the muzzle away from the aimed point. Damage
 * is read as the difference in the dummy's health, which may fall below zero. The head shot test
 * runs in a real level because it needs the LevelController's count; the others use the practice
 * range.
 */
#include <gtest/gtest.h>

#include "engine/audio/AudioSource.h"
#include "engine/render/Effects.h"
#include "engine/scene/ObjectPool.h"
#include "engine/scene/Resources.h"
#include "game/levels/LevelController.h"
#include "tests/game/PracticeRange.h"

using namespace test;

namespace {
// Takes the object's pivot as its centre; no collider bounds are read.
engine::Vec3 centreOf(engine::GameObject* g) {
    return g->transform().position();
}
}  // namespace

TEST(Attack, CoolDownCountsTheFiringFrameAndEmptyGunsClickOncePerDelay) {
    Range r(0);  // pistol, delay 0.28 s
    auto* a = r.attack();
    r.attack()->spreadSystem.bulletSpread.clear();
    int shots = a->shotsFired();
    // One second is 60 frames, so the held trigger fires on frames 1, 19, 37 and 55; a fifth shot
    // would need frame 73.
    r.pbc->OnFireButtonTap();
    r.s.seconds(1.f);
    // 0.28 s counts down over 17 frames of 1/60 s, the firing frame included; the
    // next shot comes on the frame after: one shot every 18 frames.
    EXPECT_EQ(a->shotsFired() - shots, 4);
    r.pbc->OnFireButtonReleased();
    // Longer than the 0.28 s delay, so the last shot's cool-down cannot eat into the clicks
    // counted next.
    r.s.seconds(0.5f);

    auto* source = r.gun()->getComponent<engine::AudioSource>();
    // The reserve is emptied as well, otherwise the gun would reload by itself and fire again
    // instead of clicking.
    r.ammo()->bulletCount = 0;
    r.ammo()->clipCount = 0;
    int clicks = source->playCount();
    r.pbc->OnFireButtonTap();
    r.s.seconds(1.f);
    EXPECT_EQ(source->playCount() - clicks, 4) << "one empty click per delay";
    EXPECT_EQ(a->shotsFired() - shots, 4);
}

// The expected numbers follow from the gun's damage: a head takes four times, the spine and hips
// take it whole, a leg or the held rifle half, the stand nothing. Past the close range it is
// halved again, and fractions are dropped. The pistol's 25 thus gives 100, 25 and 12 near, then
// 50, 12 and 6 far; the machine gun's 35 gives 17 and 8 far.
TEST(Attack, TheBodyPartRuleOnTheDummyAtBothRanges) {
    struct Case {
        int gun;
        const char* dummy;
        const char* part;
        int damage;
        float side = 0.f;  // off the part's centre, where nothing hangs in front of it
    };
    // Damages: pistol 25 (close 20 m), rifle 30 (close 35 m), machine gun 35 (close 45 m), shotgun 18.
    const Case cases[] = {
        {0, "DummyNear", "swat:Head", 100},       {0, "DummyNear", "swat:Spine1", 25},
        {0, "DummyNear", "swat:Hips", 25, 0.13f}, {0, "DummyNear", "swat:LeftUpLeg", 12},
        {0, "DummyNear", "Assault Rifle", 12},    {0, "DummyFar", "swat:Head", 50},
        {0, "DummyFar", "swat:Spine1", 12},       {0, "DummyFar", "swat:RightLeg", 6},
        {1, "DummyFar", "swat:Spine1", 30},       {4, "DummyVeryFar", "swat:Spine1", 17},
        {4, "DummyVeryFar", "swat:LeftUpLeg", 8}, {0, "DummyNear", "Stand", 0},
    };
    for (const Case& c : cases) {
        Range r(c.gun);
        r.attack()->spreadSystem.bulletSpread.clear();
        auto* hp = r.dummyHealth(c.dummy);
        int before = hp->health;
        auto* part = r.dummyPart(c.dummy, c.part);
        r.aimAt(centreOf(part) + part->transform().right() * c.side);
        r.fireOnce();
        EXPECT_EQ(before - hp->health, c.damage) << c.gun << " " << c.dummy << " " << c.part;
        // attackImpulse is the length of the close range, so the same dummy can fall on either
        // side: DummyFar at 32 m is past the pistol's 20 m but within the rifle's 35 m.
        bool far = glm::length(centreOf(part) - r.attack()->attackPoint->transform().position()) >
                   r.attack()->attackImpulse;
        if (c.damage > 0) {
            EXPECT_TRUE(r.s.logged(far ? std::string("SECOND RANGE HITT : ") + c.part
                                       : std::string("First Range Hit : ") + c.part))
                << c.part;
        }
    }
}

TEST(Attack, PelletsOfOneShotAddUpAndACloseHitStopsTheFarDamage) {
    Range r(2);  // shotgun: 8 pellets of 18
    auto* rays = r.attack()->rayBullet.get();
    const float variance = rays->variance;
    rays->variance = 0.f;  // every pellet through the same point
    r.attack()->spreadSystem.bulletSpread.clear();
    auto* hp = r.dummyHealth("DummyNear");
    r.aimAt(centreOf(r.dummyPart("DummyNear", "swat:Spine1")));
    r.fireOnce();
    // 144 is more than the dummy's 100 health: the sixth pellet already brings it to -8, and the
    // last two must still be subtracted.
    EXPECT_EQ(100 - hp->health, 8 * 18);
    EXPECT_EQ(r.s.loggedCount("SECOND RANGE HITT"), 0) << "close hits: no far damage in that shot";
    EXPECT_TRUE(r.attack()->attackPoint->transform().localRotation() == engine::Quat(1, 0, 0, 0))
        << "the muzzle is reset after the pellets";
    rays->variance = variance;
}

TEST(Attack, TheRangeEndFollowsTheGunOutAndTheView) {
    Range r(2);  // shotgun first: its indicator would sit 60 m ahead
    r.s.settings().setInt("gunNumber", 0);
    r.pbc->OnGunSelect(1);
    r.s.seconds(1.f);
    ASSERT_EQ(r.gun()->name(), "Pistol");
    r.attack()->spreadSystem.bulletSpread.clear();
    auto* ind = r.s.find("Player/FPCamera/bulleteEndsIndicator");
    auto* muzzle = r.attack()->attackPoint;
    // The marker has to come in from the shotgun's 60 m to the pistol's 20 m, which fails if it is
    // placed once and not on each gun change.
    EXPECT_NEAR(glm::length(ind->transform().position() - muzzle->transform().position()), 20.f, 0.05f);
    // Between 20 and 80 m the pistol deals far damage; the dummy at 32 m is hurt.
    auto* hp = r.dummyHealth("DummyFar");
    r.aimAt(centreOf(r.dummyPart("DummyFar", "swat:Spine1")));
    engine::Vec3 ahead = ind->transform().position() - muzzle->transform().position();
    // A dot product above 0.999 allows about 2.5 degrees between the two directions.
    EXPECT_GT(glm::dot(glm::normalize(ahead), muzzle->transform().forward()), 0.999f)
        << "turns with the view";
    r.fireOnce();
    EXPECT_EQ(100 - hp->health, 12);
}

TEST(Attack, ARayHeadShotThatKillsCountsForTheStars) {
    Scenario s;
    s.settings().setInt("gunNumber", 0);
    s.settings().setInt("tutorial", 0);
    enterLevel(s, 2);
    s.seconds(1.f);
    auto* level = LevelController::_instance;
    ASSERT_NE(level, nullptr);
    auto* player = s.find("Player");
    auto* dummy = s.world().resources().instantiate("Props/TrainingDummy");
    engine::Vec3 fwd = player->transform().forward();
    dummy->transform().setPosition(player->transform().position() + fwd * 6.f - engine::Vec3(0, 0.9f, 0));
    dummy->transform().setRotation(engine::lookRotation(-fwd));
    s.step();
    auto* hp = dummy->getComponent<Valtrik::AI::AIHealth>();
    // A pistol head shot takes 100, so 150 goes to 50 and then to -50: the first shot must not
    // count and the second must.
    hp->health = 150;
    auto* attack =
        s.get<Valtrik::FPInventory>()->GetActiveWeapon()->getComponent<Valtrik::WeaponAttackSystem>();
    attack->spreadSystem.bulletSpread.clear();
    auto* head = dummy->findChild("swat:Head");
    auto* pbc = PlayerButtonController::cust_instance;
    int coins = GameController::coins;
    for (int shot = 0; shot < 2; ++shot) {
        // Aim the muzzle itself: the test is about the count, not the turning.
        attack->attackPoint->transform().lookAt(head->transform().position());
        // The ray is tested against the physics state, so transforms have to reach it before the
        // shot.
        engine::Physics::syncTransforms();
        pbc->OnFireButtonTap();
        s.step();
        pbc->OnFireButtonReleased();
        EXPECT_EQ(level->headShotCount, shot == 0 ? 0 : 1) << "only the shot that kills counts";
        // Lets the pistol's 0.28 s delay run out, or the next tap would not fire.
        s.seconds(0.5f);
    }
    EXPECT_EQ(hp->health, -50);
    EXPECT_EQ(GameController::coins, coins) << "rays pay no coins";
    attack->attackPoint->transform().lookAt(head->transform().position());
    pbc->OnFireButtonTap();
    s.step();
    pbc->OnFireButtonReleased();
    EXPECT_EQ(level->headShotCount, 1) << "a dead target counts no more";
}

// Hit marks are handed out by a pool: a mark stays its lifetime, goes back, and
// the next hit on that surface shows one at full strength again.
TEST(Attack, HitMarksComeFromAPoolAndLiveTheirTimeAgain) {
    Range r(0);
    r.attack()->spreadSystem.bulletSpread.clear();
    auto* plate = r.s.find("Course/SteelPlate");
    r.aimAt(centreOf(plate));
    r.fireOnce();
    auto marks = r.s.world().findObjectsOfType<engine::DecalRenderer>();
    ASSERT_EQ(marks.size(), 1u) << "one mark on the steel";
    // The pointer stays usable for the comparison at the end because the pool parks the mark
    // instead of destroying it.
    engine::DecalRenderer* mark = marks[0];
    auto* pool = engine::ObjectPool::get(r.s.world(), "Decals/Sparks");
    ASSERT_NE(pool, nullptr);
    EXPECT_EQ(pool->liveCount(), 1);
    r.s.seconds(8.2f);  // the sparks' lifetime
    // A parked mark still exists but findObjectsOfType does not return it, so this list is empty
    // while parkedCount is 1.
    EXPECT_TRUE(r.s.world().findObjectsOfType<engine::DecalRenderer>().empty()) << "gone after its time";
    EXPECT_EQ(pool->parkedCount(), 1) << "back in the pool, not destroyed";
    r.s.seconds(0.5f);
    // The view has not moved since the first shot, so this one strikes the same plate and asks the
    // same pool.
    r.fireOnce();
    r.s.step();
    marks = r.s.world().findObjectsOfType<engine::DecalRenderer>();
    ASSERT_EQ(marks.size(), 1u);
    EXPECT_EQ(marks[0], mark) << "the same copy handed out again";
    EXPECT_FLOAT_EQ(marks[0]->opacity(), 1.f) << "its fade starts over";
}
