// Level_1 as it ships: its spawners bring zombies that chase, strike and die
// until the goal is met; a player who does not fight back dies and fails.
#include <map>

#include "game/enemies/SpawnManager.h"
#include "game/player/PlayerHealth.h"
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
    std::map<ZombieBehaviour*, int> swinging;
    bool won = l.s.stepUntil(
        [&] {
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
    EXPECT_LT(l.ph->health, 100000) << "they reached the player and struck";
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
