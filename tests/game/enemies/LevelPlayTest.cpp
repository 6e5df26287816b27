// Level_1 as it ships: its spawners bring zombies that chase, strike and die
// until the goal is met; a player who does not fight back dies and fails.
#include <algorithm>
#include <map>

#include "game/enemies/SpawnManager.h"
#include "game/hud/PlayerButtonController.h"
#include "game/player/PlayerHealth.h"
#include "game/weapons/FPInventory.h"
#include "game/weapons/WeaponAttackSystem.h"
#include "tests/game/enemies/EnemyFixture.h"

using namespace test;

namespace {
struct Level1 {
    Scenario s;
    GameController* gc = nullptr;
    Valtrik::PlayerHealth* ph = nullptr;
    explicit Level1(int playerHealth) {
        s.settings().setInt("launch", 0);
        s.settings().setInt("tutorial", 0);
        gc = enterLevel(s, 1);
        // The player as the level ships it: its capsule and its own health, which the strikes reach.
        ph = s.get<Valtrik::PlayerHealth>();
        EXPECT_NE(ph, nullptr);
        s.step(2);
        ph->health = ph->maxHealth = playerHealth;
        gc->isReadyToStartLevel = true;
        gc->_gamestate = GameState::Gameplay;
    }
};
}  // namespace

TEST(Level1, ZombiesSpawnChaseStrikeAndDieUntilTheWin) {
    Level1 l(100000);
    auto* lc = LevelController::_instance;
    ASSERT_NE(lc, nullptr);
    int struck = 0;
    int lowest = l.ph->health;  // regeneration heals between strikes, so the lowest point tells
    std::map<ZombieBehaviour*, int> swinging;
    bool won = l.s.stepUntil(
        [&] {
            lowest = std::min(lowest, l.ph->health);
            // Shoot every zombie a second and a half after it starts swinging at the player.
            for (auto* z : l.s.world().findObjectsOfType<ZombieBehaviour>())
                if (z->isFiring && z->alive() && ++swinging[z] > 90) {
                    ++struck;
                    z->health->TakeDamage(1000);
                }
            return l.gc->_gamestate == GameState::GamePreWin;
        },
        240.f);
    ASSERT_TRUE(won) << "kills " << lc->AIShootCount << " of " << lc->AITargets << ", spawned "
                     << lc->AIGeneratedCount;
    EXPECT_EQ(lc->AIShootCount, lc->AITargets);
    EXPECT_GE(lc->AIGeneratedCount, lc->AITargets);
    EXPECT_GE(struck, lc->AITargets);
    EXPECT_LT(lowest, 100000) << "they reached the player and struck";
}

TEST(Level1, APlayerWhoDoesNotFightBackDiesAndFails) {
    Level1 l(40);
    auto* watcher = l.s.get<Valtrik::SpawnManager>();
    ASSERT_NE(watcher, nullptr);
    ASSERT_TRUE(l.s.stepUntil([&] { return l.gc->_gamestate == GameState::Gameover; }, 240.f))
        << "state " << int(l.gc->_gamestate) << " health " << l.ph->health;
    EXPECT_LE(l.ph->health, 0);
    ASSERT_TRUE(l.s.stepUntil([&] { return l.s.world().find("MissionFailed") != nullptr; }, 4.f));
    EXPECT_GT(watcher->failedDialogCalls, 0);
    EXPECT_EQ(l.gc->_gamestate, GameState::Gameover);
}

// The player's own gun against a zombie that has walked a while: its bones'
// colliders went with it, a body hit takes the gun's damage and a head hit at
// close range takes 100, which kills it and is counted once.
TEST(Level1, TheGunsBodyPartRuleKillsAWalkingZombie) {
    Level1 l(100000);
    auto* lc = LevelController::_instance;
    ZombieBehaviour* z = nullptr;
    ASSERT_TRUE(l.s.stepUntil(
        [&] {
            auto all = l.s.world().findObjectsOfType<ZombieBehaviour>();
            z = all.empty() ? nullptr : all.front();
            return z != nullptr;
        },
        30.f));
    engine::Ref<engine::GameObject> zombie = &z->gameObject();
    // Let it walk well away from where it was made, but not yet into reach.
    ASSERT_TRUE(l.s.stepUntil(
        [&] {
            return !zombie || glm::distance(z->transform().position(), l.ph->transform().position()) < 8.f;
        },
        30.f));
    ASSERT_TRUE(zombie);
    auto* attack =
        l.s.get<Valtrik::FPInventory>()->GetActiveWeapon()->getComponent<Valtrik::WeaponAttackSystem>();
    ASSERT_NE(attack, nullptr);
    attack->spreadSystem.bulletSpread.clear();
    auto* pbc = PlayerButtonController::cust_instance;
    auto shootAt = [&](const std::string& bone) {
        engine::Transform* t = z->transform().find(bone);
        ASSERT_NE(t, nullptr) << bone;
        // The centre of the bone's collider, where the rig drew it this frame.
        engine::Collider* c = t->gameObject().getComponent<engine::Collider>();
        ASSERT_NE(c, nullptr) << bone;
        attack->attackPoint->transform().lookAt(t->transformPoint(c->center()));
        pbc->OnFireButtonTap();
        l.s.step();
        pbc->OnFireButtonReleased();
        l.s.seconds(0.6f);
    };
    const int before = z->health->health, damage = attack->rayBullet->damage;
    shootAt("swat:Hips/swat:Spine1");
    EXPECT_EQ(z->health->health, before - damage) << "a body hit at close range";
    int kills = lc->AIShootCount, heads = lc->headShotCount;
    shootAt("swat:Hips/swat:Spine1/swat:Head");
    EXPECT_EQ(z->health->health, before - damage - 100) << "a head hit at close range";
    l.s.step(3);
    EXPECT_EQ(lc->AIShootCount, kills + 1);
    EXPECT_EQ(lc->headShotCount, heads + 1);
    EXPECT_TRUE(z->c_Bool);
}
