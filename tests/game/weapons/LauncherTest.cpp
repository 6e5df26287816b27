// The rocket launcher, found in Level_13: taken from its weapon zone with the
// pickup button, it launches "Rocket(Clone)" copies whose blast deals the stored
// gun's record damage; one rocket a tube, reloaded from the spares, topped up by
// its ammunition box. And what any hit on flesh leaves: its sound, nothing else.
#include <gtest/gtest.h>

#include "engine/audio/AudioSource.h"
#include "engine/navigation/NavMeshAgent.h"
#include "engine/render/Effects.h"
#include "engine/scene/ObjectPool.h"
#include "engine/scene/Resources.h"
#include "game/effects/PhysicsBullet.h"
#include "game/hud/GameUIManager.h"
#include "game/levels/PickUpItem.h"
#include "game/weapons/Decal.h"
#include "game/weapons/WeaponReloadSystem.h"
#include "tests/game/PracticeRange.h"
#include "tests/game/levels/MissionFixture.h"

using namespace test;
using engine::Vec3;
using Valtrik::PhysicsBullet;

namespace {

Vec3 flat(Vec3 v) {
    return {v.x, 0, v.z};
}

// Walks the capsule from 4 m out into a pickup zone of the level and presses the button.
bool takePickup(Mission& m, const std::string& name) {
    auto* zone = m.s.find("Pickups/" + name);
    if (!zone) return false;
    engine::Ref<engine::GameObject> ref = zone;
    const Vec3 c = flat(zone->transform().position());
    m.standAt(c + Vec3(0, 0, -4.f), c);
    m.s.step(2);
    m.walkForward([&] { return glm::distance(flat(m.player->transform().position()), c) < 0.6f; }, 4.f);
    m.pbc->OnPickUpButtonPressed();
    m.s.step(2);
    m.pbc->OnPickUpButtonReleased();
    m.s.step();
    return !ref;
}

std::string shownMessage() {
    auto* hud = Valtrik::UI::GameUIManager::_cust_instance;
    auto& msg = hud->_HUDComponents.runtimeMessage;
    return msg.messageWindow && msg.messageWindow->activeSelf() ? msg.message->text : "";
}

// Level 13 without its own zombies: the tests bring theirs.
void quiet(Mission& m) {
    if (auto* spawners = m.s.find("AISpawners")) m.s.world().destroy(*spawners);
    for (auto* z : m.s.world().findObjectsOfType<ZombieBehaviour>()) m.s.world().destroy(z->gameObject());
    m.s.step();
}

// Level 13 entered with the stored gun, the launcher taken from its zone and out.
struct Launcher {
    Mission m;
    engine::GameObject* gun = nullptr;
    explicit Launcher(int storedGun) : m(13, storedGun) {
        if (!m.ok()) return;
        m.toughen();
        quiet(m);
        auto* zone = m.s.find("Pickups/Weapon1");
        if (!zone) return;
        const Vec3 c = flat(zone->transform().position());
        m.standAt(c + Vec3(0, 0, -4.f), c);
        m.s.step(2);
        m.walkForward([&] { return glm::distance(flat(m.player->transform().position()), c) < 0.6f; }, 4.f);
        message = shownMessage();
        if (!takePickup(m, "Weapon1")) return;
        m.s.seconds(1.5f);  // the old gun put away, the launcher out
        gun = m.inv->GetActiveWeapon();
    }
    std::string message;
    Valtrik::WeaponAttackSystem* attack() { return gun->getComponent<Valtrik::WeaponAttackSystem>(); }
    Valtrik::WeaponReloadSystem* ammo() { return gun->getComponent<Valtrik::WeaponReloadSystem>(); }
    // A zombie of the level standing (its agent stopped) at a ground point.
    ZombieBehaviour* zombieAt(Vec3 at) {
        engine::GameObject* g = m.s.world().resources().instantiate("Enemies/Zombie1");
        if (!g) return nullptr;
        g->transform().setPosition(at);
        if (auto* agent = g->getComponent<engine::NavMeshAgent>()) agent->warp(at);
        m.s.seconds(1.2f);  // grown in
        if (auto* agent = g->getComponent<engine::NavMeshAgent>()) agent->setEnabled(false);
        return g->getComponent<ZombieBehaviour>();
    }
};

}  // namespace

TEST(Launcher, FoundInLevel13ItsRocketKillsAZombieWithTheStoredGunsRecordDamage) {
    // A zombie stands 12 m ahead. The rocket lands a metre short of its feet (only
    // the blast reaches it) or strikes its chest (its flesh, then the blast).
    for (bool chest : {false, true}) {
        SCOPED_TRACE(chest ? "at the chest" : "short of the feet");
        // The stored gun is the assault rifle: its record (30) is what rockets deal.
        Launcher l(1);
        ASSERT_TRUE(l.m.ok());
        EXPECT_EQ(l.message, "Pick up Rocket Launcher");
        ASSERT_NE(l.gun, nullptr) << "the zone handed the launcher over";
        EXPECT_EQ(l.gun->name(), "Rocket Launcher");
        EXPECT_TRUE(l.gun->activeInHierarchy());
        EXPECT_EQ(l.attack()->attackType, Valtrik::AttackType::Physics);
        const int recordDamage = l.m.gc->gunInfo[1].damage;
        ASSERT_EQ(recordDamage, 30);

        const Vec3 me = flat(l.m.player->transform().position());
        const Vec3 ahead = glm::normalize(flat(l.m.player->transform().forward()));
        ZombieBehaviour* z = l.zombieAt(me + ahead * 12.f);  // it comes a little nearer while it grows in
        ASSERT_NE(z, nullptr);
        ASSERT_NE(z->health, nullptr);
        auto* spine = z->transform().find("swat:Hips/swat:Spine1");
        ASSERT_NE(spine, nullptr);
        const int kills = l.m.lc->AIShootCount, start = z->health->Health();
        l.m.standAt(me, me + ahead);
        const Vec3 feet = flat(z->transform().position());
        l.m.aimAt(chest ? spine->position() : feet - glm::normalize(feet - me));
        l.m.pbc->OnFireButtonTap();
        l.m.s.step();
        l.m.pbc->OnFireButtonReleased();
        auto* rocket = l.m.s.find("Rocket(Clone)");
        ASSERT_NE(rocket, nullptr) << "a copy of the Rocket template flies";
        auto* bullet = rocket->getComponent<PhysicsBullet>();
        ASSERT_NE(bullet, nullptr);
        EXPECT_EQ(bullet->damage, recordDamage);
        EXPECT_EQ(l.ammo()->bulletCount, 0);
        ASSERT_TRUE(l.m.s.stepUntil([&] { return bullet->hasHit(); }, 2.f));
        if (chest) {
            EXPECT_LT(glm::distance(rocket->transform().position(), spine->position()), 0.8f)
                << "struck the zombie, did not pass through";
        } else {
            EXPECT_NEAR(glm::distance(flat(rocket->transform().position()), feet), 1.f, 0.3f)
                << "on the ground";
        }
        EXPECT_GE(start - z->health->Health(), recordDamage) << "the blast's own share at least";
        EXPECT_FALSE(z->alive()) << "one rocket kills a level 13 zombie (" << start << ")";
        l.m.s.step(3);
        EXPECT_EQ(l.m.lc->AIShootCount, kills + 1) << "the kill counts for the mission";
        EXPECT_NE(l.m.s.find("SmallExplosionEffect"), nullptr);
        EXPECT_GT(l.m.hp->Health(), l.m.hp->maxHealth - 1) << "12 m back, the player is out of the blast";
    }
}

TEST(Launcher, OneRocketATubeReloadedFromTheSparesThenTheAmmunitionBox) {
    Launcher l(0);
    ASSERT_NE(l.gun, nullptr);
    auto* ammo = l.ammo();
    auto* attack = l.attack();
    const auto& rec = l.m.gc->gunInfo[5];
    ASSERT_EQ(rec.GunName, "Rocket Launcher");
    EXPECT_EQ(ammo->bulletCount, rec.bullet);
    EXPECT_EQ(ammo->clipCount, rec.bulletClip);
    EXPECT_EQ(ammo->maxBulletCount, 1);
    // Into the empty sky, so no blast comes back.
    l.m.fp->yRot = -70.f;
    l.m.fp->playerCamera->transform().setLocalEulerAngles(Vec3(-70, 0, 0));
    const int spares = ammo->clipCount;
    auto* roundAt = l.gun->transform().find("Model/Magazine");
    ASSERT_NE(roundAt, nullptr);
    engine::GameObject* round = &roundAt->gameObject();
    for (int shot = 0; shot <= spares; ++shot) {
        const int fired = attack->shotsFired();
        EXPECT_TRUE(round->activeSelf()) << "a round stands in the tube, shot " << shot;
        l.m.pbc->OnFireButtonTap();
        l.m.s.step();
        EXPECT_EQ(attack->shotsFired(), fired + 1) << "shot " << shot;
        if (shot == spares) {
            EXPECT_FALSE(round->activeSelf()) << "the tube is empty";
        }
        l.m.s.step();
        if (shot < spares) {
            EXPECT_TRUE(ammo->isReloading) << "an empty tube reloads by itself, shot " << shot;
            l.m.s.seconds(1.f);
            EXPECT_EQ(attack->shotsFired(), fired + 1) << "nothing leaves while it reloads";
            EXPECT_EQ(ammo->bulletCount, 0);
        }
        l.m.pbc->OnFireButtonReleased();
        l.m.s.seconds(ammo->emptyReloadTime);
    }
    EXPECT_EQ(ammo->bulletCount, 0);
    EXPECT_EQ(ammo->clipCount, 0);
    EXPECT_FALSE(ammo->isReloading);
    const int fired = attack->shotsFired();
    const int clicks = attack->audioSource ? attack->audioSource->playCount() : 0;
    l.m.s.settings().setInt("sound", 1);
    l.m.pbc->OnFireButtonTap();
    l.m.s.seconds(0.5f);
    l.m.pbc->OnFireButtonReleased();
    EXPECT_EQ(attack->shotsFired(), fired) << "spent: no rocket leaves";
    if (attack->audioSource) {
        EXPECT_EQ(attack->audioSource->lastPlayedClip(), "empty_click");
        EXPECT_GT(attack->audioSource->playCount(), clicks);
    }

    // Its box in the level: four rockets in reserve, then one goes into the tube.
    auto* box = l.m.s.find("Pickups/Ammo2");
    ASSERT_NE(box, nullptr);
    const Vec3 c = flat(box->transform().position());
    l.m.standAt(c + Vec3(0, 0, -4.f), c);
    l.m.s.step(2);
    l.m.walkForward([&] { return glm::distance(flat(l.m.player->transform().position()), c) < 0.6f; }, 4.f);
    EXPECT_EQ(shownMessage(), "Ammo for the Rocket");
    ASSERT_TRUE(takePickup(l.m, "Ammo2"));
    l.m.s.seconds(ammo->emptyReloadTime + 0.2f);
    EXPECT_EQ(ammo->bulletCount, 1);
    EXPECT_EQ(ammo->clipCount, 3);
    EXPECT_TRUE(round->activeSelf()) << "loaded again";
}

// Every path that leaves hit marks: on flesh (a dummy's body) a ray and a rocket
// play the wet thud, only with the sound on, and leave nothing behind;
// on steel the ray leaves one.
TEST(Launcher, FleshTakesTheHitsSoundAndNoMark) {
    struct Case {
        bool rocket;
        const char* target;
        int sound;
        bool marked;
    };
    const Case cases[] = {{true, "Targets/DummyNear/swat:Spine1", 1, false},
                          {true, "Targets/DummyNear/swat:Spine1", 0, false},
                          {false, "Targets/DummyNear/swat:Spine1", 1, false},
                          {false, "Targets/DummyNear/swat:Spine1", 0, false},
                          {false, "Course/SteelPlate", 1, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.rocket ? "rocket on " : "ray on ") + c.target + " sound " +
                     std::to_string(c.sound));
        Range r(0);
        r.s.settings().setInt("sound", c.sound);
        auto* target = r.s.find(c.target);
        ASSERT_NE(target, nullptr);
        auto* collider = target->getComponent<engine::Collider>();
        ASSERT_NE(collider, nullptr);
        const Vec3 at = target->transform().position();
        engine::AudioSource* source = nullptr;
        int before = 0;
        if (c.rocket) {
            ASSERT_EQ(collider->material(), "Flesh");
            const Vec3 from = at + Vec3(0, 0, -3.f);
            PhysicsBullet* b = PhysicsBullet::Launch("Weapons/Rocket", from, engine::lookRotation(at - from),
                                                     glm::normalize(at - from) * 30.f, r.player);
            ASSERT_NE(b, nullptr);
            // 0.4 m a step against a chest 0.24 m deep: it must strike, not pass through.
            ASSERT_TRUE(r.s.stepUntil([&] { return b->hasHit(); }, 1.f));
            EXPECT_LT(b->transform().position().z, at.z) << "struck at the front of the chest";
            auto* holder = r.s.find("ProjectileHitSound");
            ASSERT_NE(holder, nullptr) << "the hit sounds where the rocket struck";
            source = holder->getComponent<engine::AudioSource>();
        } else {
            r.attack()->spreadSystem.bulletSpread.clear();
            r.aimAt(at);
            source = r.attack()->audioSource;
            before = source->playCount();
            r.fireOnce();
        }
        ASSERT_NE(source, nullptr);
        const int shotSound = c.rocket ? 0 : c.sound;
        EXPECT_EQ(source->playCount() - before, shotSound + c.sound) << "the hit's own sound";
        if (c.sound == 1 && !c.marked) {
            EXPECT_EQ(source->lastPlayedClip(), "hit_flesh");
        }
        r.s.step();
        int marks = 0;  // the blast's scorch on the ground is the explosion's, not a hit mark
        for (auto* mark : r.s.world().findObjectsOfType<engine::DecalRenderer>())
            marks += mark->transform().root()->gameObject().name() != "SmallExplosionEffect";
        EXPECT_EQ(marks, c.marked ? 1 : 0);
        if (!c.marked) {
            EXPECT_TRUE(target->getComponentsInChildren<engine::DecalRenderer>().empty())
                << "nothing rides on it";
            int effects = 0;  // no copy of any hit template either
            for (auto* pool : r.s.world().findObjectsOfType<engine::ObjectPool>())
                if (pool->templatePath.rfind("Decals/", 0) == 0) effects += pool->liveCount();
            EXPECT_EQ(effects, 0);
        }
    }
}
