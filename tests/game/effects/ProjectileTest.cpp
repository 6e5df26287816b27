/*
 * Tests what deals damage on contact or by blast: rockets, a grenade and a melee blade, along with
 * the marks that hits leave on surfaces. Targets are the practice range's dummies, built of body
 * parts, or bare spheres with a health component. Some tests let physics carry the rocket to the
 * ground and wait for hasHit; others fill in a Collision by hand and call the handler, which keeps
 * the damage rule apart from flight and blast. Coins, head shots and play counts run on, so they
 * are compared as differences.
 */
#include <gtest/gtest.h>

#include "engine/audio/AudioSource.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/ObjectPool.h"
#include "engine/scene/Resources.h"
#include "game/effects/Grenade.h"
#include "game/effects/MeleeWeapon.h"
#include "game/effects/PhysicsBullet.h"
#include "game/effects/UPoolManager.h"
#include "game/levels/LevelController.h"
#include "game/player/ShakeCamera.h"
#include "tests/game/PracticeRange.h"

using namespace test;
using engine::Vec3;
using Valtrik::PhysicsBullet;

namespace {

// A loose box (or a kinematic one) somewhere on the range.
engine::Rigidbody* crate(Scenario& s, const std::string& name, Vec3 at, bool kinematic = false) {
    auto& g = s.world().createObject(name);
    g.transform().setPosition(at);
    g.addComponent<engine::BoxCollider>();
    auto& body = g.addComponent<engine::Rigidbody>();
    body.setIsKinematic(kinematic);
    return &body;
}

// A target that can be hurt: a sphere with its own health component.
Valtrik::AI::AIHealth* target(Scenario& s, const std::string& name, Vec3 at, int health = 100) {
    auto& g = s.world().createObject(name);
    g.transform().setPosition(at);
    g.addComponent<engine::SphereCollider>().setRadius(0.3f);
    auto& h = g.addComponent<Valtrik::AI::AIHealth>();
    // Both fields are set together so the target starts at full health. Passing 0 makes a receiver
    // that is dead from the start.
    h.health = h.maxHealth = health;
    return &h;
}

// The rotation and the vector both point straight down. The vector's length is 1.5 times speed, so
// 45 at the default of 30.
PhysicsBullet* rocketDown(Range& r, Vec3 above, float speed = 30.f) {
    auto* b = PhysicsBullet::Launch("Weapons/Rocket", above, engine::lookRotation(Vec3(0, -1, 0)),
                                    Vec3(0, -speed * 1.5f, 0), r.player);
    EXPECT_NE(b, nullptr);
    return b;
}

// Gives false if nothing is hit within 3 seconds, so a rocket that misses fails the caller's
// assertion instead of hanging the test.
bool settle(Range& r, PhysicsBullet* b) {
    return r.s.stepUntil([&] { return b->hasHit(); }, 3.f);
}

}  // namespace

TEST(Projectile, ARocketFliesHitsTheGroundAndBlastsWhatIsInItsRange) {
    Range r(0);                                 // pistol: projectiles take its record's damage, 25
    auto* nearHp = r.dummyHealth("DummyNear");  // (0, 0, 8)
    auto* leftHp = r.dummyHealth("DummyLeft");  // (-4, 0, 12)
    auto* farHp = r.dummyHealth("DummyFar");    // (2, 0, 32)
    const int nearBefore = nearHp->health, leftBefore = leftHp->health, farBefore = farHp->health;
    const int playerBefore = r.hp->Health();
    auto* close = crate(r.s, "CloseCrate", Vec3(-2, 0.5f, 12));
    auto* further = crate(r.s, "FurtherCrate", Vec3(-2, 0.5f, 14.2f));
    auto* fixed = crate(r.s, "FixedCrate", Vec3(-1, 0.5f, 10), true);
    r.s.step();

    // The impact is at about (-2, 0, 10). DummyNear at (0, 0, 8) and DummyLeft at (-4, 0, 12) are
    // both 2.83 m from it, while DummyFar is over 22 m off. Along the ground the crates are 2 m,
    // 4.2 m and, for the kinematic one, 1 m away.
    PhysicsBullet* rocket = rocketDown(r, Vec3(-2, 4, 10));
    EXPECT_EQ(rocket->gameObject().name(), "Rocket(Clone)");
    EXPECT_EQ(rocket->damage, 25);
    ASSERT_TRUE(settle(r, rocket));
    r.s.step();

    // The blast shows on the ground under the impact.
    auto* fx = r.s.find("SmallExplosionEffect");
    ASSERT_NE(fx, nullptr);
    EXPECT_FLOAT_EQ(fx->transform().position().y, 0.f);
    EXPECT_NEAR(fx->transform().position().x, -2.f, 0.1f);
    EXPECT_NEAR(fx->transform().position().z, 10.f, 0.1f);

    // Both dummies about 2.8 m away take the blast once plus their parts' share;
    // the far one and the player (10 m back) take nothing.
    EXPECT_GE(nearBefore - nearHp->health, 25);
    EXPECT_GE(leftBefore - leftHp->health, 25);
    EXPECT_EQ(farHp->health, farBefore);
    EXPECT_EQ(r.hp->Health(), playerBefore);

    // Loose bodies fly, the nearer one faster; the kinematic one stays.
    const float vClose = glm::length(close->velocity()), vFurther = glm::length(further->velocity());
    EXPECT_GT(vFurther, 0.1f);
    EXPECT_GT(vClose, vFurther);
    // This crate stands closest to the impact, so its zero speed comes from being kinematic and
    // not from distance.
    EXPECT_FLOAT_EQ(glm::length(fixed->velocity()), 0.f);

    // The rocket is gone from play: parked in its pool for the next launch.
    EXPECT_FALSE(rocket->gameObject().activeInHierarchy());
    PhysicsBullet* again = rocketDown(r, Vec3(20, 4, 20));
    EXPECT_EQ(again, rocket) << "the parked copy flies again";
    // The hit flag must be cleared on reuse, because a projectile counts its first contact and
    // ignores later ones.
    EXPECT_FALSE(again->hasHit());
    EXPECT_EQ(engine::ObjectPool::get(r.s.world(), "Weapons/Rocket")->ownedCount(), 1);
}

TEST(Projectile, TheBlastReachesThePlayerAndSkipsTheDead) {
    Range r(0);
    // Little more than a metre from the impact, so its unchanged health comes from being dead and
    // not from being out of range.
    auto* dead = target(r.s, "DeadOne", Vec3(1.5f, 0.3f, 3), 0);
    r.s.step();
    const int before = r.hp->Health();
    PhysicsBullet* rocket = rocketDown(r, Vec3(1, 4, 2));
    ASSERT_TRUE(settle(r, rocket));
    EXPECT_LT(r.hp->Health(), before) << "the player's own health takes the blast";
    // The equality is exact: a second collider of the player adding its own share would take the
    // damage twice.
    EXPECT_EQ(r.hp->Health(), before - rocket->damage) << "once, however many of its colliders are in range";
    EXPECT_EQ(dead->health, 0) << "a dead receiver takes nothing more";
}

TEST(Projectile, OnlyTheFirstContactCounts) {
    Range r(0);
    auto* hp = r.dummyHealth("DummyNear");
    auto* head = r.dummyPart("DummyNear", "swat:Head")->getComponent<engine::Collider>();
    ASSERT_NE(head, nullptr);
    // Launched high up and without speed, and the test runs no step afterwards, so the two calls
    // below are the only contacts.
    PhysicsBullet* b = PhysicsBullet::Launch("Weapons/Rocket", Vec3(50, 30, 50), engine::Quat(1, 0, 0, 0),
                                             Vec3(0), r.player);
    b->damage = 10;
    // The object's name decides whether a hit sets off a blast, so the new name changes how this
    // copy behaves.
    b->gameObject().setName("Bullet(Clone)");  // no blast: only the hit itself counts
    engine::Collision c;
    c.collider = head;
    c.gameObject = &head->gameObject();
    c.point = head->transform().position();
    c.normal = Vec3(0, 0, -1);
    const int before = hp->health, coins = GameController::coins;
    b->onCollisionEnter(c);
    b->onCollisionEnter(c);
    EXPECT_EQ(before - hp->health, 40) << "head 4 x 10, once";
    EXPECT_EQ(GameController::coins - coins, 10);
}

// Calls the body part rule directly, without a flight. A head hit on 30 health takes 40, leaving
// -10, and counts as a head shot because it kills; on 100 it leaves 60 and pays the coins but
// counts no head shot. The leg takes 10 / 1.5 = 6.67, cut to 6 as a whole number.
TEST(Projectile, TheProjectileBodyPartRule) {
    struct Case {
        const char* part;
        int health, damage, coins, headShots;
    };
    // d = 10: head tag 4 d and 10 coins; body d; hand-leg d / 1.5; nothing on a dead head.
    const Case cases[] = {
        {"swat:Head", 30, 40, 10, 1},   {"swat:Head", 100, 40, 10, 0},    {"swat:Head", 0, 0, 0, 0},
        {"swat:Spine1", 100, 10, 0, 0}, {"swat:LeftUpLeg", 100, 6, 0, 0},
    };
    for (const Case& c : cases) {
        // A fresh range for each case keeps one case's damage or kill from reaching the next.
        Range r(0);
        auto* hp = r.dummyHealth("DummyNear");
        hp->health = c.health;
        auto* col = r.dummyPart("DummyNear", c.part)->getComponent<engine::Collider>();
        ASSERT_NE(col, nullptr) << c.part;
        PhysicsBullet* b = PhysicsBullet::Launch("Weapons/Rocket", Vec3(50, 30, 50), engine::Quat(1, 0, 0, 0),
                                                 Vec3(0), r.player);
        b->damage = 10;
        const int coins = GameController::coins;
        const int heads = LevelController::_instance ? LevelController::_instance->headShotCount : 0;
        b->giveDamageAsPerBodyPart(col);
        EXPECT_EQ(c.health - hp->health, c.damage) << c.part << " at " << c.health;
        EXPECT_EQ(GameController::coins - coins, c.coins) << c.part << " at " << c.health;
        // Without a level controller there is no head shot count to compare, so health and coins
        // alone are checked.
        if (LevelController::_instance) {
            EXPECT_EQ(LevelController::_instance->headShotCount - heads, c.headShots) << c.part;
        }
    }
}

TEST(Projectile, APhysicsGunLaunchesRocketsAndUnspentOnesGoToThePoolAtTheEndOfTheirLife) {
    Range r(0);
    auto* a = r.attack();
    // With no spread the shot follows the aim, so the climb checked below does not depend on
    // chance.
    a->spreadSystem.bulletSpread.clear();
    a->attackType = Valtrik::AttackType::Physics;
    a->bullet = "Weapons/Rocket";
    // The angle goes into the controller's own yRot as well as onto the camera, so the two agree
    // when the shot is fired.
    r.fp->yRot = -60.f;  // up into the empty sky
    r.fp->playerCamera->transform().setLocalEulerAngles(Vec3(-60, 0, 0));
    r.fireOnce();
    auto* rocket = r.s.find("Rocket(Clone)");
    ASSERT_NE(rocket, nullptr);
    auto* bullet = rocket->getComponent<PhysicsBullet>();
    r.s.seconds(0.5f);
    EXPECT_GT(rocket->transform().position().y, 3.f) << "it flies along the muzzle";
    EXPECT_FALSE(bullet->hasHit());

    // Half a second has already been flown, so waiting one more full lifetime is sure to pass its
    // end.
    r.s.seconds(bullet->lifetime);
    EXPECT_FALSE(rocket->activeInHierarchy());
    auto* pool = Valtrik::Utility::UPoolManager::Instance();
    ASSERT_NE(pool, nullptr);
    // The key in this pool is the object's name with its "(Clone)" ending, not the resource path
    // it was launched from.
    EXPECT_TRUE(pool->Contains("Rocket(Clone)"));

    r.s.seconds(0.5f);
    r.fireOnce();
    EXPECT_TRUE(rocket->activeInHierarchy()) << "the next shot takes the parked rocket";
    EXPECT_FALSE(pool->Contains("Rocket(Clone)"));
}

// Follows a grenade that spreads its work over frames: it handles the first collider in the frame
// it explodes and goes on from there in later frames.
TEST(Grenade, WorksThroughItsBlastOneColliderAFrameWithAShakeEach) {
    Range r(0);
    auto* shake = ShakeCamera::_cust_instance;
    ASSERT_NE(shake, nullptr);
    // High above the range, away from the ground and the dummies.
    const Vec3 at(30, 20, 0);
    // The targets are 1, 2 and 3 m from the grenade. The order in which it reaches them is not
    // assumed, so the test counts the hurt ones instead of naming them.
    Valtrik::AI::AIHealth* t[3] = {target(r.s, "T1", at + Vec3(1, 0, 0)),
                                   target(r.s, "T2", at + Vec3(0, 0, 2)),
                                   target(r.s, "T3", at + Vec3(-3, 0, 0))};
    auto& g = r.s.world().createObject("Grenade");
    g.transform().setPosition(at);
    auto& grenade = g.addComponent<Valtrik::Grenade>();
    grenade.time = 0.2f;
    grenade.damage = 30;
    r.s.step();
    // stepUntil stops on the frame of the explosion, so the counts below show what that single
    // frame did: one collider, one shake.
    ASSERT_TRUE(r.s.stepUntil([&] { return grenade.exploded(); }, 1.f));
    EXPECT_EQ(grenade.collidersDone(), 1);
    EXPECT_EQ(shake->shakeEvents.size(), 1u);
    auto hurt = [&] {
        int n = 0;
        for (auto* h : t)
            if (h && h->health < 100) ++n;
        return n;
    };
    EXPECT_EQ(hurt(), 1);
    // One of the two left goes before its frame comes: skipped, no shake, no damage.
    for (auto*& h : t)
        if (h->health == 100) {
            r.s.world().destroy(h->gameObject());
            // The pointer dies with the object, so its slot is cleared, and the loops that follow
            // check for null.
            h = nullptr;
            break;
        }
    r.s.step();
    EXPECT_EQ(hurt(), 2) << "the next frame, the next collider";
    // The destroyed target counts as done without taking up a frame, so a single step goes from 1
    // to 3 while the shakes go from 1 to 2.
    EXPECT_EQ(grenade.collidersDone(), 3);
    EXPECT_EQ(shake->shakeEvents.size(), 2u);
    for (auto* h : t)
        if (h) {
            // 100 - 30: each survivor was hurt once.
            EXPECT_EQ(h->health, 70);
        }
    r.s.step(2);
    EXPECT_EQ(r.s.find("Grenade"), nullptr) << "removed after its last collider";
    EXPECT_NE(r.s.find("SmallExplosionEffect"), nullptr);
}

TEST(Grenade, ShakeAmplitudeFallsWithDistance) {
    Range r(0);
    struct Case {
        float distance, amplitude;
    };
    // The figures fit 1 - distance / 10 held between 0 and 0.55. At 5 m that is 0.5 and at 8 m
    // 0.2; at 0 m the 1.0 is cut to 0.55, and at 14 m the -0.4 is raised to 0.
    const Case cases[] = {{0.f, 0.55f}, {5.f, 0.5f}, {8.f, 0.2f}, {10.f, 0.f}, {14.f, 0.f}};
    for (const Case& c : cases)
        EXPECT_NEAR(ShakeCamera::ExplosionShakeProperties(10.f, c.distance, 0.f, 0.55f).amplitude,
                    c.amplitude, 1e-5f)
            << c.distance;
    // A radius of zero must give no shake, where a plain distance / radius would divide by zero.
    EXPECT_FLOAT_EQ(ShakeCamera::ExplosionShakeProperties(0.f, 1.f, 0.f, 0.55f).amplitude, 0.f);
}

TEST(Decals, ACollisionLeavesTheSurfacesMarkAHairOffItAndItsSoundOnlyWithSoundOn) {
    Range r(0);
    auto* ground = r.s.find("Ground")->getComponent<engine::Collider>();
    auto clip = engine::makeClip("thud", 8000, 1, std::vector<float>(80, 0.1f));
    std::vector<Valtrik::DecalParams> params(1);
    params[0].name = "Dirt";
    params[0].physicMaterial = "Dirt";
    params[0].HitDecal = {"Decals/Dust"};
    params[0].HitSound = {clip};
    auto& src = r.s.world().createObject("Source").addComponent<engine::AudioSource>();
    // The source must not play by itself, or its own play would mix with those counted below.
    src.playOnAwake = false;

    engine::Collision c;
    c.collider = ground;
    c.gameObject = &ground->gameObject();
    c.normal = Vec3(0, 1, 0);
    struct Case {
        int sound;
        bool known;
        bool decal;
        int sounds;
    };
    const Case cases[] = {{1, true, true, 1}, {0, true, true, 0}, {1, false, false, 0}};
    for (const Case& k : cases) {
        r.s.settings().setInt("sound", k.sound);
        // The surface is matched by physicMaterial and not by name: the last case keeps the name
        // "Dirt", and still gets neither mark nor sound.
        params[0].physicMaterial = k.known ? "Dirt" : "Glass";
        int plays = src.playCount();
        auto* mark = Valtrik::Decal::Instantiate(params, c, Vec3(3, 0, 3), &src);
        EXPECT_EQ(mark != nullptr, k.decal);
        EXPECT_EQ(src.playCount() - plays, k.sounds);
        if (!mark) continue;
        // The hit point is at height 0, so the mark's height is the offset itself. Lying exactly
        // in the surface, it would flicker against it.
        EXPECT_NEAR(mark->transform().position().y, Valtrik::Decal::kSurfaceOffset, 1e-5f);
        EXPECT_NEAR(glm::dot(mark->transform().forward(), Vec3(0, 1, 0)), 1.f, 1e-4f);
        // The mark leaves after its destroyer's life: back to its pool, out of sight.
        engine::Ref<engine::GameObject> ref(mark);
        float life = mark->getComponent<Valtrik::DecalDestroyer>()->lifeTime;
        // Looks 0.2 s before the end of the life and 0.2 s after it, which leaves room for frame
        // steps. The last check holds whether the mark was switched off or destroyed.
        r.s.seconds(life - 0.2f);
        EXPECT_TRUE(ref && ref->activeInHierarchy());
        r.s.seconds(0.4f);
        EXPECT_FALSE(ref && ref->activeInHierarchy());
    }
}

TEST(Melee, AStrikeHurtsKnocksBackAndMarks) {
    Range r(0);
    auto* hp = target(r.s, "Struck", Vec3(40, 1, 0));
    auto& body = hp->gameObject().addComponent<engine::Rigidbody>();
    // Without gravity the strike alone can give the body its speed.
    body.setUseGravity(false);
    auto& blade = r.s.world().createObject("Blade");
    blade.addComponent<engine::BoxCollider>();
    auto& melee = blade.addComponent<Valtrik::MeleeWeapon>();
    melee.damage = 35;
    melee.force = 4.f;
    r.s.step();
    engine::Collision c;
    c.collider = hp->gameObject().getComponent<engine::Collider>();
    c.gameObject = &hp->gameObject();
    c.point = Vec3(40, 1, -0.3f);
    c.normal = Vec3(0, 0, -1);
    melee.onCollisionEnter(c);
    // The push becomes velocity when physics runs, so a step has to come before the check.
    r.s.step();
    EXPECT_EQ(hp->health, 65);
    // The target is not turned, so its backward direction is -z, which is the axis checked here.
    EXPECT_LT(body.velocity().z, -1.f) << "pushed back along its own backward direction";
}
